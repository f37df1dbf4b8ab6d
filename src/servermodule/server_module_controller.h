#pragma once

#include <corvane/server_module.h>

#include <atomic>
#include <mutex>
#include <string>

namespace corvane::servermodule {

/// The object GetSvrController hands out: runs the financial-institution list and keeps
/// the message of its last run. Counts its references; the last Release frees it.
class BanklistServerController final : public ServerModuleController {
public:
    void AddRef() override;
    void Release() override;
    void GetLastMessage(std::u16string& message) override;
    std::int32_t Run(const Variant& runArray, std::u16string& errorText) override;

private:
    ~BanklistServerController() override = default;

    std::atomic<int> m_references{1};
    std::mutex m_mutex;
    std::u16string m_lastMessage;
};

} // namespace corvane::servermodule
