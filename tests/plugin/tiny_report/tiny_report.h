#pragma once

#include "module/report/base_rpt.h"

namespace corvane::toolkit {
class Edit;
class Label;
} // namespace corvane::toolkit

namespace corvane::test {

/// The smallest report form a second plug-in can carry: one text condition (edName)
/// on the report layer. It shows that a report form is a form library, a resource and
/// one declaration, and that its plug-in shares a process with BanklistC.so.
class TfrmBanTiny : public module::TfrmBaseRpt {
public:
    using TfrmBaseRpt::TfrmBaseRpt;
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    void InitProgramInfo() override;
    bool GetOptionCaptions(Variant& captions, int offset) override;
    bool GetOptionValues(Variant& values, int offset) override;

    toolkit::Label* lblName = nullptr;
    toolkit::Edit* edName = nullptr;
};

} // namespace corvane::test
