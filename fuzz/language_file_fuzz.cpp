// A language file of arbitrary bytes applied to a form: opening it either works or gives
// a LanguageControllerError, reading it into the form never crashes, never hangs, never
// grows a list without bound; the message lookup in the same file falls back quietly.
#include "module/l10n/kw_lang_controller.h"
#include "module/l10n/lang_read.h"
#include "module/l10n/lookup_message.h"
#include "toolkit/button.h"
#include "toolkit/combo_box.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/list_view.h"
#include "toolkit/memo.h"
#include "toolkit/menu.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::toolkit;

namespace {

// An installation in a temporary folder: the registry names the client folder, whose
// settings ask for simplified Chinese, so the file is MultiLanguage/CHS/TfrmFuzz.Lng.
struct Installation {
    Installation()
    {
        std::string base = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/lngfuzz-XXXXXX");
        folder = mkdtemp(base.data()) ? base : "/tmp";
        std::filesystem::create_directories(folder + "/client/MultiLanguage/CHS");
        std::ofstream(folder + "/registry.ini") << "[Software\\KWT\\Corvane]\nClientPath=" << folder << "/client/\n";
        std::ofstream(folder + "/client/CorvaneC.ini") << "[CodePage]\nUICodePage=936\n";
        setenv("CORVANE_REGISTRY", (folder + "/registry.ini").c_str(), 1);
        setenv("CORVANE_CODEPAGE", "936", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "language_file_fuzz";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    std::string file() const { return folder + "/client/MultiLanguage/CHS/TfrmFuzz.Lng"; }
    std::string folder;
};

template <class T>
T* add(Form* form, const char* name)
{
    auto* control = new T(form);
    control->setName(name);
    control->setParent(form);
    return control;
}

struct FuzzForm {
    FuzzForm()
    {
        form = Form::create<Form>();
        form->setName("frmFuzz");
        add<Label>(form, "lblKind")->setCaption("机构类别");
        add<Button>(form, "btnOk")->setCaption("确定");
        combo = add<ComboBox>(form, "cbo01");
        memo = add<Memo>(form, "meNote");
        reset();
        auto* view = add<ListView>(form, "lstCondition");
        view->setViewStyle(ViewStyle::Report);
        view->columns().addColumn()->setCaption("方案名称");
        view->items().add()->setCaption("甲");
        auto* menu = new PopupMenu(form);
        menu->setName("pmList");
        auto* item = new MenuItem(form);
        item->setName("miDelete");
        menu->items().add(item);
        controller = new module::TKwLangController(form);
        controller->setName("LangController");
    }
    ~FuzzForm() { form->free(); }
    void reset()
    {
        combo->items().assign({"银行", "信用合作社", "邮政储蓄"});
        combo->setItemIndex(1);
        memo->lines().assign({"一", "二"});
    }
    FuzzForm(const FuzzForm&) = delete;
    FuzzForm& operator=(const FuzzForm&) = delete;
    Form* form;
    ComboBox* combo;
    Memo* memo;
    module::TKwLangController* controller;
};

} // namespace

// Qt keeps caches (fonts, text layouts) that grow with what an input sets, so nearly every
// input would end with more memory than it began with and libFuzzer would run a full leak
// scan after each. The scans are left to the exit of the run (and to the sanitizer build
// of the tests), which keeps a run of this target to seconds.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char noLeakScans[] = "-detect_leaks=0";
    arguments.insert(arguments.begin() + 1, noLeakScans);
    arguments.push_back(nullptr);
    *argc = int(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Installation installation;
    static FuzzForm* target = nullptr;
    static unsigned runs = 0;
    // A fresh form now and then; in between, every input ends with the lists as designed,
    // so that what one input grew is not there for the next.
    if (!target || ++runs % 256 == 0) {
        delete target;
        target = new FuzzForm;
    }
    {
        std::ofstream out(installation.file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    module::TKwLangController& controller = *target->controller;
    controller.setLangPackageName("");
    controller.setLangPackageName("TfrmFuzz");
    try {
        controller.setActive(true);
        controller.GetReader().ReadComponentTree(*target->form);
    } catch (const module::LanguageControllerError&) {
        if (controller.Active())
            __builtin_trap(); // a file that cannot be read leaves the controller closed
    }
    const int limit = module::TComponentRead::MaxPaddedLine + 1;
    if (target->combo->items().count() > limit || target->memo->lines().count() > limit)
        __builtin_trap(); // an index in a file never grows a list past the padding limit
    module::LookupMessage(module::TDesignType::dtClient, "TfrmFuzz", "sOption", "default");
    controller.setActive(false);
    target->reset();
    return 0;
}
