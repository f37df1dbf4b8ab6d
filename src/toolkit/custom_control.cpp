/*
 * Builds controls that draw themselves on a bridged plain QWidget. A windowed control takes strong
 * focus and a tab stop; GraphicControl passes false and gets neither. The caption's "&" mnemonic
 * becomes a window-wide QShortcut that calls accelerated(). Drawing goes through paintOver(),
 * which sets the font, runs the virtual paint() and then raises OnPaint, so handlers draw over the
 * subclass's drawing.
 */
#include "toolkit/custom_control.h"

#include "toolkit/color.h"
#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QKeySequence>
#include <QPainter>
#include <QShortcut>

namespace corvane::toolkit {

CustomControl::CustomControl(Component* owner, bool windowed)
    : Control(owner, new detail::Bridged<QWidget>)
{
    // The windowed flag is set before the focus policy, since setWindowed(false) would clear it.
    setWindowed(windowed);
    if (windowed) {
        widget()->setFocusPolicy(Qt::StrongFocus);
        setTabStop(true);
    }
    setBounds(0, 0, 100, 40);
}

CustomControl::~CustomControl()
{
    beginDestroy();
    delete m_shortcut;
}

const PropertyTable& CustomControl::properties()
{
    // The static table is built once, on first call, on top of the Control table.
    static const PropertyTable table = PropertyTable::derive("TCustomControl", Control::properties())
                                           .add("Caption", &CustomControl::caption, &CustomControl::setCaption)
                                           .addEvent("OnPaint", &CustomControl::onPaint);
    return table;
}

const PropertyTable& GraphicControl::properties()
{
    static const PropertyTable table = PropertyTable::derive("TGraphicControl", CustomControl::properties());
    return table;
}

void CustomControl::setCaption(const std::string& caption)
{
    m_caption = caption;
    // Each caption change drops the old shortcut; a new one is made only if the caption has a
    // mnemonic.
    delete m_shortcut;
    m_shortcut = nullptr;
    const QKeySequence mnemonic = QKeySequence::mnemonic(QString::fromStdString(caption));
    if (!mnemonic.isEmpty()) {
        m_shortcut = new QShortcut(mnemonic, widget());
        // Fires while the control's window is active, not only when the control has focus.
        m_shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(m_shortcut, &QShortcut::activated, widget(), [this] { accelerated(); });
    }
    captionChanged();
}

void CustomControl::paint(QPainter& painter)
{
    // An invalid color leaves the background unpainted.
    const QColor c = toQColor(color());
    if (c.isValid())
        painter.fillRect(QRect(0, 0, width(), height()), c);
}

void CustomControl::paintOver(QPainter& painter)
{
    painter.setFont(font().toQFont());
    paint(painter);
    onPaint(*this);
}

} // namespace corvane::toolkit
