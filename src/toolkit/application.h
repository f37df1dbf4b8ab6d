#pragma once

#include "toolkit/export.h"
#include "toolkit/font.h"

#include <vector>

class QKeyEvent;
class QWidget;

namespace corvane::toolkit {

class Form;

/// Process-wide settings and services of the toolkit (the old Application and Screen):
/// hint timing, the date and time separators that edit masks show for "/" and ":", the
/// screen fonts, the list of forms. Needs a QApplication.
class CORVANE_TOOLKIT_API Application {
public:
    static Application& instance();

    /// How long a hint stays visible, in milliseconds (Qt's tooltip duration).
    int hintHidePause() const { return m_hintHidePause; }
    void setHintHidePause(int milliseconds);
    bool showHint() const { return m_showHint; }
    void setShowHint(bool show) { m_showHint = show; }

    /// What the mask characters "/" and ":" show. The module sets them from the company's
    /// settings or the locale; "/" and ":" until then.
    char16_t dateSeparator() const { return m_dateSeparator; }
    void setDateSeparator(char16_t separator) { m_dateSeparator = separator; }
    char16_t timeSeparator() const { return m_timeSeparator; }
    void setTimeSeparator(char16_t separator) { m_timeSeparator = separator; }

    /// Screen fonts: the hint (tooltip) font and the menu font follow these.
    Font& hintFont() { return m_hintFont; }
    Font& menuFont() { return m_menuFont; }
    Font& iconFont() { return m_iconFont; }

    /// Runs the pending events and queued calls (posted closes, releases).
    void processMessages();
    /// Forms that exist, in creation order.
    const std::vector<Form*>& forms() const { return m_forms; }
    /// The form whose window is active, or nullptr.
    Form* activeForm() const;
    /// Repaints at once the window of this process with the handle (a host window handed
    /// over by number); false when no such window exists here.
    bool repaintWindow(long long handle) const;

private:
    friend class Form;
    Application();
    std::vector<Form*> m_forms;
    int m_hintHidePause = 2500;
    bool m_showHint = true;
    char16_t m_dateSeparator = u'/';
    char16_t m_timeSeparator = u':';
    Font m_hintFont;
    Font m_menuFont;
    Font m_iconFont;
};

namespace detail {
/// Connects the toolkit to QApplication once: focus changes and key events of our forms.
CORVANE_TOOLKIT_API void installApplicationHooks();
/// Delivers a key event to a widget past the toolkit's key handling.
void deliverKeyDirectly(QWidget* receiver, QKeyEvent& event);
} // namespace detail

} // namespace corvane::toolkit
