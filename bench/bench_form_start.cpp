// Starting the financial-institution list form as a shell does, against its baseline in
// the same run:
//   GetController of the dlopen-ed plug-in, CreateForm with the login (the form, its
//   controls, the login checks, the schemes and settings through the in-process server),
//   SetVisible, until the window is shown offscreen
//   vs  the same widget tree (the same Qt classes, geometry, texts and fonts, one widget
//   per control of the form) created with plain Qt and shown; as plain Qt code would, it
//   sets the window's font and a widget's own only where it differs from its parent's.
// Read the ratio (time of ours / time of the baseline): what the form's start adds to
// building its widgets.
#include "support/demo_company.h"
#include "support/temp_dir.h"

#include "shell/services/lookup_dialogs.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"
#include "toolkit/control.h"
#include "toolkit/dialog_service.h"
#include "toolkit/scripted_dialog_service.h"

#include <corvane/controller.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace corvane;

/// An installation with the seeded company DEMO, the in-process application server and
/// the plug-in loaded under its own name, for the whole program.
struct Host {
    test::TempDir dir;
    std::shared_ptr<shell::ManagerObject> manager;
    GetControllerFunction getController = nullptr;

    Host()
    {
        const test::DemoCompany company(dir.path() / "Data");
        dir.write("Server/CorvaneS.ini", company.serverSettings());
        dir.write("Client/CorvaneC.ini", test::DemoCompany::clientSettings());
        dir.write("registry.ini", test::DemoCompany::registry((dir.path() / "Client").string(),
                                                              (dir.path() / "Server").string(), REPORT_COUNTER_LIBRARY));
        setenv("CORVANE_REGISTRY", (dir.path() / "registry.ini").c_str(), 1);
        manager = company.manager();
        manager->context().dialogs = std::make_shared<shell::UnattendedLookupDialogs>();
        toolkit::DialogService::setCurrent(std::make_shared<toolkit::ScriptedDialogService>());
        // The plug-in sits beside the glyph library its buttons load, as installed.
        void* library = dlopen(PLUGIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw std::runtime_error(std::string("dlopen: ") + dlerror());
        getController = reinterpret_cast<GetControllerFunction>(dlsym(library, GetControllerSymbol));
        if (!getController)
            throw std::runtime_error("no GetController");
    }

    static Host& instance()
    {
        static Host host;
        return host;
    }

    /// A controller with its form created for the demo login and shown; nullptr on failure.
    std::unique_ptr<TDLLBaseController> startForm() const
    {
        std::unique_ptr<TDLLBaseController> controller(getController());
        controller->HostObject = Variant(std::static_pointer_cast<Dispatch>(manager));
        if (controller->CreateForm(Variant::arrayOf({"796", "DEMO", "DEMO", 0, ""})) != 0)
            return nullptr;
        controller->SetVisible(1);
        QApplication::processEvents();
        return controller;
    }
};

void closeForm(std::unique_ptr<TDLLBaseController> controller)
{
    controller->FreeForm();
    QApplication::processEvents();
    controller.reset();
    QApplication::processEvents();
}

void BM_FormStart(benchmark::State& state)
{
    const Host& host = Host::instance();
    for (auto _ : state) {
        auto controller = host.startForm();
        if (!controller) {
            state.SkipWithError("the form did not start");
            break;
        }
        state.PauseTiming();
        closeForm(std::move(controller));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FormStart)->Unit(benchmark::kMillisecond);

// One widget of the tree to build: its plain Qt class, its parent (an index into the
// tree, -1 for the window), where it sits and its text.
struct WidgetShape {
    std::string qtClass;
    int parent = -1;
    QRect geometry;
    QString text;
    QStringList items; ///< a combo box's or list's entries
    std::optional<QFont> font; ///< where it differs from its parent's
};

using WidgetMaker = std::function<QWidget*(const WidgetShape&)>;

template <class W>
QWidget* withText(const WidgetShape& shape)
{
    return new W(shape.text);
}

/// The plain Qt classes a control's widget can be, most derived first in lookups.
const std::map<std::string, WidgetMaker>& makers()
{
    static const std::map<std::string, WidgetMaker> all = {
        {"QLabel", withText<QLabel>},
        {"QLineEdit", withText<QLineEdit>},
        {"QPushButton", withText<QPushButton>},
        {"QCheckBox", withText<QCheckBox>},
        {"QRadioButton", withText<QRadioButton>},
        {"QGroupBox", withText<QGroupBox>},
        {"QPlainTextEdit", withText<QPlainTextEdit>},
        {"QComboBox", [](const WidgetShape& s) { auto* w = new QComboBox; w->addItems(s.items); return w; }},
        {"QListWidget", [](const WidgetShape& s) { auto* w = new QListWidget; w->addItems(s.items); return w; }},
        {"QTreeWidget", [](const WidgetShape&) { return new QTreeWidget; }},
        {"QTabWidget", [](const WidgetShape&) { return new QTabWidget; }},
        {"QFrame", [](const WidgetShape&) { return new QFrame; }},
        {"QWidget", [](const WidgetShape&) { return new QWidget; }},
    };
    return all;
}

std::string plainQtClass(const QWidget* widget)
{
    for (const QMetaObject* meta = widget->metaObject(); meta; meta = meta->superClass())
        if (makers().count(meta->className()))
            return meta->className();
    return "QWidget";
}

QString textOf(const QWidget* widget)
{
    for (const char* property : {"text", "title", "plainText"}) {
        const QVariant value = widget->property(property);
        if (value.isValid())
            return value.toString();
    }
    return {};
}

/// The widgets of the form's controls, parents before children, read from a started form.
std::vector<WidgetShape> formShape(QWidget* window)
{
    std::vector<WidgetShape> shapes;
    std::map<const QWidget*, int> index;
    std::function<void(QWidget*)> visit = [&](QWidget* widget) {
        for (QObject* child : widget->children()) {
            auto* childWidget = qobject_cast<QWidget*>(child);
            if (!childWidget)
                continue;
            const toolkit::Control* control = toolkit::Control::controlOf(childWidget);
            if (control && control->widget() == childWidget) {
                WidgetShape shape;
                shape.qtClass = plainQtClass(childWidget);
                for (const QWidget* up = childWidget->parentWidget(); up; up = up->parentWidget())
                    if (auto found = index.find(up); found != index.end()) {
                        shape.parent = found->second;
                        break;
                    }
                shape.geometry = childWidget->geometry();
                const QWidget* parentWidget = childWidget->parentWidget();
                if (childWidget->font() != parentWidget->font())
                    shape.font = childWidget->font();
                shape.text = textOf(childWidget);
                if (auto* combo = qobject_cast<QComboBox*>(childWidget))
                    for (int i = 0; i < combo->count(); ++i)
                        shape.items << combo->itemText(i);
                if (auto* list = qobject_cast<QListWidget*>(childWidget))
                    for (int i = 0; i < list->count(); ++i)
                        shape.items << list->item(i)->text();
                index[childWidget] = int(shapes.size());
                shapes.push_back(std::move(shape));
            }
            visit(childWidget);
        }
    };
    visit(window);
    return shapes;
}

void BM_Baseline_PlainQtWidgetTree(benchmark::State& state)
{
    const Host& host = Host::instance();
    auto controller = host.startForm();
    if (!controller) {
        state.SkipWithError("the form did not start");
        return;
    }
    QWidget* form = QWidget::find(static_cast<WId>(controller->GetHandle()));
    const QRect frame = form->geometry();
    const QString title = form->windowTitle();
    const QFont font = form->font();
    const std::vector<WidgetShape> shapes = formShape(form);
    closeForm(std::move(controller));

    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(title);
        window->setFont(font);
        window->setGeometry(frame);
        std::vector<QWidget*> made;
        made.reserve(shapes.size());
        for (const WidgetShape& shape : shapes) {
            QWidget* widget = makers().at(shape.qtClass)(shape);
            QWidget* parent = shape.parent < 0 ? window.get() : made[std::size_t(shape.parent)];
            if (auto* tabs = qobject_cast<QTabWidget*>(parent))
                tabs->addTab(widget, shape.text);
            else
                widget->setParent(parent);
            if (shape.font)
                widget->setFont(*shape.font);
            widget->setGeometry(shape.geometry);
            made.push_back(widget);
        }
        window->show();
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["widgets"] = double(shapes.size());
}
BENCHMARK(BM_Baseline_PlainQtWidgetTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
