#pragma once

#include "shell/services/services_config.h"

#include <corvane/dispatch.h>

#include <memory>
#include <string>

namespace corvane::shell {

struct ServicesContext;
class CounterObject;
class ValidatorObject;
class LookupWindowObject;

/// The shell's work-center manager ("VantorWorkCenter.Manager"), which the shell puts in
/// the controller's HostObject:
///   Com_Counter, Com_Validator, Com_F2Window → the service objects (one of each);
///   ProductID (property) → the product identifier of the settings;
///   GetMessage(type letter, number) → the catalogue's format text in the language of
///     the interface code page; for a code not in the catalogue the text
///     "Can not Get Message\rType= X, ID= 000000 ";
///   CallHelp([subsystem, topic]) → shows help through the context's hook;
///   GetFileList([file name]) → the file-list text of a server module (file_list.h).
/// Bad arguments raise DispatchError.
class ManagerObject : public DispatchObject {
public:
    /// `program` is the program whose form gets this manager ("" when unknown); its
    /// validator and lookup window keep to that program's data scope.
    explicit ManagerObject(std::shared_ptr<ServicesContext> context, std::string program = {});
    ~ManagerObject() override;

    /// A manager with its own context.
    static std::shared_ptr<ManagerObject> create(ServicesConfig config, ManagerSession session);

    ServicesContext& context() { return *m_context; }
    const std::shared_ptr<ServicesContext>& sharedContext() const { return m_context; }

    std::string GetMessage(const Variant& type, const Variant& number);
    void CallHelp(const Variant& topic);
    std::string GetFileList(const Variant& file);

private:
    std::shared_ptr<ServicesContext> m_context;
    std::shared_ptr<CounterObject> m_counter;
    std::shared_ptr<ValidatorObject> m_validator;
    std::shared_ptr<LookupWindowObject> m_lookupWindow;
};

inline constexpr const char* ManagerClassName = "VantorWorkCenter.Manager";

/// Registers ManagerClassName in the process's class registry, so that a form running
/// standalone creates its manager by name; every object created shares one context.
void registerManagerClass(ServicesConfig config, ManagerSession session);

} // namespace corvane::shell
