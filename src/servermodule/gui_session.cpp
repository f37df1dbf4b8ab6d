/*
 * Creates a GUI application only when the process has none, and borrows an existing GUI one.
 */
#include "servermodule/gui_session.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace corvane::servermodule {

GuiSession::GuiSession()
{
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        if (!qobject_cast<QGuiApplication*>(existing))
            throw GuiError("this process runs Qt without a GUI, so the report has no fonts");
        return;
    }
    // Stays null when borrowing, so destruction only removes an application made here.
    m_application = std::make_unique<QGuiApplication>(m_argc, m_argv);
}

GuiSession::~GuiSession() = default;

} // namespace corvane::servermodule
