#include "toolkit/application.h"

#include "toolkit/form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolTip>

namespace corvane::toolkit {

namespace {

bool g_delivering = false;

// One object per process: forwards Qt's focus changes and the key events of our forms'
// controls to the forms, which run the old toolkit's order on them.
class ApplicationHooks : public QObject {
public:
    ApplicationHooks()
    {
        QObject::connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
            if (!now)
                return;
            Control* control = Control::controlOf(now);
            if (!control || !control->widget() || control->widget()->window() != now->window())
                return;
            Form* form = control->parentForm();
            if (form && !form->isDestroying())
                form->focusChanged(control);
        });
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        if (g_delivering || !watched->isWidgetType())
            return false;
        auto* receiver = static_cast<QWidget*>(watched);
        // Only the first delivery, to the focus widget; Qt's propagation to parents of an
        // unhandled key must not run the pipeline again.
        QWidget* focus = QApplication::focusWidget();
        if (receiver != focus && !(focus == nullptr && receiver->isWindow()))
            return false;
        Control* control = Control::controlOf(receiver);
        if (!control || !control->widget() || control->widget()->window() != receiver->window())
            return false;
        Form* form = control->parentForm();
        if (!form || form->isDestroying())
            return false;
        return form->handleKeyEvent(*control, receiver, static_cast<QKeyEvent*>(event));
    }
};

} // namespace

void detail::installApplicationHooks()
{
    static ApplicationHooks* hooks = nullptr;
    if (!hooks && qApp)
        hooks = new ApplicationHooks; // lives as long as the process
}

void detail::deliverKeyDirectly(QWidget* receiver, QKeyEvent& event)
{
    g_delivering = true;
    QCoreApplication::sendEvent(receiver, &event);
    g_delivering = false;
}

Application::Application()
{
    m_hintFont.onChange = [](Font& f) { QToolTip::setFont(f.toQFont()); };
    m_menuFont.onChange = [](Font& f) { QApplication::setFont(f.toQFont(), "QMenu"); };
}

Application& Application::instance()
{
    static Application* application = new Application;
    return *application;
}

void Application::setHintHidePause(int milliseconds)
{
    m_hintHidePause = milliseconds;
    for (Form* form : m_forms)
        for (QWidget* w : form->widget()->findChildren<QWidget*>())
            if (!w->toolTip().isEmpty())
                w->setToolTipDuration(milliseconds);
}

void Application::processMessages()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

Form* Application::activeForm() const
{
    return dynamic_cast<Form*>(Control::controlOf(QApplication::activeWindow()));
}

bool Application::repaintWindow(long long handle) const
{
    if (handle == 0)
        return false;
    // Only widgets that have their own window system handle are found; a foreign number
    // finds nothing.
    QWidget* window = QWidget::find(static_cast<WId>(handle));
    if (!window)
        return false;
    window->repaint();
    return true;
}

} // namespace corvane::toolkit
