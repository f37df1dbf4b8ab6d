// The selection panel's restore of a saved value (spSaveValue) on arbitrary bytes: it
// restores what it can read or raises SpSaveValueError, never crashes or reads out of
// bounds, and what it restores holds together: every row as long as the longest, a
// column for every cell, and a saved value that begins with the panel's style. The first
// byte picks the panel's style (and so whether a list or a range is its input).
#include "module/controls/select_panel.h"
#include "toolkit/dialog_service.h"
#include "toolkit/scripted_dialog_service.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

using corvane::module::SpSaveValueError;
using corvane::module::TSelectPanel;
using corvane::module::TSelectStyle;

TSelectPanel& panel()
{
    static TSelectPanel* made = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("CORVANE_LIBRARY_PATH", RUNTIME_DIR, 0); // the lookup buttons' pictures
        static int argc = 1;
        static char name[] = "select_panel_restore_fuzz";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        corvane::toolkit::DialogService::setCurrent(std::make_shared<corvane::toolkit::ScriptedDialogService>());
        return new TSelectPanel;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    TSelectPanel& sp = panel();
    sp.setStyle(TSelectStyle(data[0] % 3));
    const std::string_view value(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        sp.setSpSaveValue(value);
    } catch (const SpSaveValueError&) {
        return 0;
    }
    auto& rows = sp.items();
    int cells = -1;
    for (int i = 0; i < rows.count(); ++i) {
        const int n = 1 + rows.item(i)->subItems().count();
        if (cells >= 0 && n != cells)
            __builtin_trap(); // rows of different lengths
        cells = n;
    }
    if (cells > sp.columns().count())
        __builtin_trap(); // a cell without a column
    const std::string saved = sp.spSaveValue();
    if (saved.rfind(corvane::module::selectStyleName(sp.style()), 0) != 0)
        __builtin_trap();
    return 0;
}
