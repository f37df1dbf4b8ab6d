/*
 * Draws page-control tabs in window-caption colours, bold when active, unless an OnDrawTab handler
 * is set, in which case the base class draws them.
 */
#include "module/controls/ext_page_control.h"

#include "toolkit/color.h"
#include "toolkit/property_table.h"
#include "toolkit/tab_sheet.h"

#include <QPainter>

namespace corvane::module {

using namespace toolkit;

TExtPageControl::TExtPageControl(Component* owner)
    : PageControl(owner)
{
    setOwnerDraw(true);
}

const PropertyTable& TExtPageControl::properties()
{
    static const PropertyTable table = PropertyTable::derive("TExtPageControl", PageControl::properties());
    return table;
}

void TExtPageControl::drawTab(QPainter& painter, int tabIndex, const QRect& rect, bool active)
{
    if (onDrawTab) {
        PageControl::drawTab(painter, tabIndex, rect, active);
        return;
    }
    QRect r = rect;
    QRect textRect = rect;
    QFont f = painter.font();
    f.setBold(active);
    painter.setFont(f);
    // The active tab is filled inset by 2 pixels on each side, with its text in that area; an
    // inactive tab fills its whole rectangle and its text moves 2 pixels down.
    if (active) {
        r = rect.adjusted(2, 2, -2, -2);
        textRect = r;
        painter.setPen(toQColor(Colors::CaptionText));
        painter.fillRect(r, toQColor(Colors::ActiveCaption));
    } else {
        textRect = rect.translated(0, 2);
        painter.setPen(toQColor(Colors::InactiveCaptionText));
        painter.fillRect(r, toQColor(Colors::InactiveCaption));
    }
    // The tab index counts visible tabs only: pages with hidden tabs are skipped.
    if (TabSheet* page = pageForTab(tabIndex))
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                         QString::fromStdString(page->caption()));
}

} // namespace corvane::module
