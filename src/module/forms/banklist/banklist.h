#pragma once

#include "module/report/base_rpt.h"

namespace corvane::toolkit {
class ComboBox;
class Label;
} // namespace corvane::toolkit

namespace corvane::module {

class TSelectPanel;

/// The condition form of the financial-institution list: the kind of institution
/// (cbo01) and a range or list of institution numbers (sp02) on the first option page,
/// the institution lookup filtered by the chosen kind, and the two elements these
/// conditions add to the caption and value arrays. Everything else comes from the chain.
class TfrmBanklist : public TfrmBaseRpt {
public:
    explicit TfrmBanklist(toolkit::Component* owner = nullptr);
    ~TfrmBanklist() override;

    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    /// The item of cbo01 that stands for all kinds.
    static constexpr int AllKindsItem = 9;

    void InitProgramInfo() override;
    /// Selects "all kinds", limits the bounds to 10 characters and makes sp02 end the
    /// page; these run even when the inherited initialisation failed.
    bool InitWithParams(const Variant& params) override;
    /// After the inherited handling, a part of sp02 opens the institution lookup.
    void OpenLookup(int key, toolkit::Control* control) override;
    bool GetOptionCaptions(Variant& captions, int offset) override;
    bool GetOptionValues(Variant& values, int offset) override;

    /// The kind code the condition value carries: "A" for all kinds, else "1" to "9".
    std::string KindCode() const;
    /// The kind code the lookup filter carries: "" for all kinds, else "1" to "9".
    std::string KindFilter() const;

    toolkit::Label* lbl01 = nullptr;
    toolkit::ComboBox* cbo01 = nullptr;
    TSelectPanel* sp02 = nullptr;

protected:
    void created() override;
};

} // namespace corvane::module
