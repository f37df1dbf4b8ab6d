/*
 * Wraps a Qt label as a windowless control. Each setter stores its published property and most
 * then go through updateText, which rebuilds the shown text and alignment from all stored fields
 * and, with AutoSize on, refits the bounds through adjustSize. FocusControl is held as a component
 * reference and is also made the Qt buddy, which decides how "&" marks in the caption are treated.
 */
#include "toolkit/label.h"

#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QFontMetrics>
#include <QLabel>

namespace corvane::toolkit {

Label::Label(Component* owner)
    : Control(owner, new detail::Bridged<QLabel>)
{
    setWindowed(false);
    setClickOnMouseUp(true);
    setParentColor(true);
    label()->setTextFormat(Qt::PlainText);
    setBounds(0, 0, 65, 13);
    // Applies the defaults at once, so an empty auto-sized label starts zero wide and one font
    // line high.
    updateText();
}

const PropertyTable& Label::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TLabel", Control::properties())
            .add("Caption", &Label::caption, &Label::setCaption)
            .add("AutoSize", &Label::autoSize, &Label::setAutoSize)
            .addEnum("Alignment", &Label::alignment, &Label::setAlignment,
                     {"taLeftJustify", "taRightJustify", "taCenter"})
            .addEnum("Layout", &Label::layout, &Label::setLayout, {"tlTop", "tlCenter", "tlBottom"})
            .add("WordWrap", &Label::wordWrap, &Label::setWordWrap)
            .add("Transparent", &Label::transparent, &Label::setTransparent)
            .add("ShowAccelChar", &Label::showAccelChar, &Label::setShowAccelChar)
            .addReference("FocusControl", &Label::focusControl, &Label::setFocusControl);
    return table;
}

QLabel* Label::label() const
{
    return static_cast<QLabel*>(widget());
}

void Label::setCaption(const std::string& caption)
{
    m_caption = caption;
    updateText();
}

void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (autoSize)
        adjustSize();
}

void Label::setAlignment(Alignment alignment)
{
    m_alignment = alignment;
    updateText();
}

void Label::setLayout(TextLayout layout)
{
    m_layout = layout;
    updateText();
}

void Label::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    label()->setWordWrap(wrap);
    updateText();
}

void Label::setTransparent(bool transparent)
{
    m_transparent = transparent;
    setFillsBackground(!transparent);
}

void Label::setShowAccelChar(bool show)
{
    m_showAccelChar = show;
    updateText();
}

Control* Label::focusControl() const
{
    return m_focusControl.get();
}

void Label::setFocusControl(Control* control)
{
    // The reference is stored before updateText runs, because updateText chooses its accelerator
    // handling by whether a focus control is set.
    m_focusControl = ComponentRef<Control>(control);
    label()->setBuddy(control ? control->widget() : nullptr);
    updateText();
}

void Label::updateText()
{
    QString text = QString::fromStdString(m_caption);
    // There are three cases. With accelerators on and no buddy, the marks are stripped here. With
    // a buddy, the text goes to Qt as it is. With accelerators off, each "&" is doubled so Qt
    // shows it literally.
    if (m_showAccelChar && !m_focusControl) {
        // Without a buddy Qt shows "&" as it is: drop the accelerator marks ourselves.
        QString shown;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // An "&" skips to the next character, so "Sa&ve" shows "Save" and "&&" shows one "&".
            // A trailing "&" is kept, because nothing follows it.
            if (text[i] == '&' && i + 1 < text.size())
                ++i;
            shown += text[i];
        }
        label()->setTextFormat(Qt::PlainText);
        label()->setText(shown);
    } else if (m_showAccelChar) {
        label()->setText(text);
    } else {
        label()->setText(QString(text).replace("&", "&&"));
    }
    Qt::Alignment a = m_alignment == Alignment::RightJustify ? Qt::AlignRight
        : m_alignment == Alignment::Center                     ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
    a |= m_layout == TextLayout::Center ? Qt::AlignVCenter : m_layout == TextLayout::Bottom ? Qt::AlignBottom : Qt::AlignTop;
    label()->setAlignment(a);
    if (m_autoSize)
        adjustSize();
}

void Label::adjustSize()
{
    const QFontMetrics metrics(font().toQFont());
    const QString text = label()->text();
    if (m_wordWrap) {
        // The current width stays fixed inside a very tall box, so only the wrapped line count
        // changes the height. The height is never less than one font line.
        const QRect r = metrics.boundingRect(QRect(0, 0, std::max(1, width()), 100000), Qt::TextWordWrap, text);
        setBounds(left(), top(), width(), std::max(r.height(), metrics.height()));
        return;
    }
    int w = 0;
    // Without wrapping, the width is the widest line and the height is one font line per line. For
    // example, "ab\ncdef" gives two lines and the width of "cdef".
    for (const QString& line : text.split('\n'))
        w = std::max(w, int(metrics.horizontalAdvance(line)));
    setBounds(left(), top(), w, metrics.height() * int(text.count('\n') + 1));
}

// A new font changes the text metrics, so an auto-sized label is measured again.
void Label::fontChanged()
{
    Control::fontChanged();
    if (m_autoSize)
        adjustSize();
}

} // namespace corvane::toolkit
