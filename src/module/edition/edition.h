#pragma once

namespace corvane::module {

/// What an edition of the plug-in has. Edition 9.0 has all of it; edition 7.0, built
/// from the same sources for the hosts of the older shell, lacks what is false there.
struct EditionFeatures {
    /// 9 or 7.
    int edition;
    /// The completion notice and its recipients (environment entry 12 the recipients
    /// XML); without it, the alarm check boxes (entry 12 the alarm code).
    bool completionNotice;
    /// The every-so-many-hours cycle of the periodic page.
    bool hourlyCycle;
    /// The web report button and run.
    bool webReport;
    /// The labelled edits TKwEdit, TKwDBEdit and TKwBtnDBEdit, by class name in forms.
    bool labelledEdits;
    /// The display texts of the form's data sets pass through the code-page converter.
    bool dataSetTextConversion;
    /// Empty settings SYS007 to SYS010 read as the default inventory-category labels.
    bool inventoryCategoryLabels;
    /// The program's "ADMMB" record of kind "11" can disable the query button.
    bool queryButtonRule;
    /// A date field's date must lie between 17530101 and 99991231 as well as exist.
    bool dateValidityTest;
    /// Messages are neither recorded nor shown while the Cancel button has the focus.
    bool quietWhileCancelFocused;
};

/// The edition this copy of the plug-in was built as.
const EditionFeatures& edition();

} // namespace corvane::module
