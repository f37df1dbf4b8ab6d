/*
 * Installs a Qt message handler that drops two known warnings and passes every other message to
 * the handler that was installed before it, kept in g_next.
 */
#include "toolkit/qt_notices.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

namespace corvane::toolkit {

namespace {

QtMessageHandler g_next = nullptr;

bool isHarmless(QtMsgType type, const QString& message)
{
    if (type != QtWarningMsg)
        return false;
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return true;
    // Dropped only on an exact match and only on the offscreen platform, so the same text
    // elsewhere still passes.
    return message == QLatin1String("This plugin does not support propagateSizeHints()")
        && QGuiApplication::platformName() == QLatin1String("offscreen");
}

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (isHarmless(type, message))
        return;
    if (g_next)
        g_next(type, context, message);
}

} // namespace

void keepHarmlessQtNoticesQuiet()
{
    // Once a previous handler is stored, further calls change nothing.
    if (g_next)
        return;
    g_next = qInstallMessageHandler(filter);
}

} // namespace corvane::toolkit
