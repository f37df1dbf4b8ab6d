/*
 * A page of a PageControl: the sheet keeps its own caption and tab visibility and, while attached,
 * mirrors them into the page control's tab widget at its page position. Attaching goes only
 * through setParent, which setPageControl and setParentComponent both call; it removes the sheet
 * from the old page control's pages and inserts it into the new one when the new parent is a
 * PageControl. Page and tab indices are found by scanning that pages list.
 */
#include "toolkit/tab_sheet.h"

#include "toolkit/page_control.h"
#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QTabWidget>

namespace corvane::toolkit {

TabSheet::TabSheet(Component* owner)
    : Control(owner, new detail::Bridged<QWidget>)
{
}

TabSheet::~TabSheet()
{
    // Child components go first; then the sheet leaves its page control's pages so that list holds
    // no pointer to a destroyed sheet.
    beginDestroy();
    destroyComponents();
    if (m_pageControl)
        m_pageControl->removePage(this);
}

const PropertyTable& TabSheet::properties()
{
    static const PropertyTable table = PropertyTable::derive("TTabSheet", Control::properties())
                                           .add("Caption", &TabSheet::caption, &TabSheet::setCaption)
                                           .add("TabVisible", &TabSheet::tabVisible, &TabSheet::setTabVisible)
                                           .add("PageIndex", &TabSheet::pageIndex, &TabSheet::setPageIndex)
                                           .add("ImageIndex", &TabSheet::imageIndex, &TabSheet::setImageIndex)
                                           .addReference("PageControl", &TabSheet::pageControl, &TabSheet::setPageControl)
                                           .addEvent("OnShow", &TabSheet::onShow)
                                           .addEvent("OnHide", &TabSheet::onHide);
    return table;
}

void TabSheet::setParent(Control* parent)
{
    // Reparenting to the same parent returns early, so the page is not removed and reinserted.
    if (parent == this->parent())
        return;
    if (m_pageControl)
        m_pageControl->removePage(this);
    m_pageControl = nullptr;
    Control::setParent(parent);
    if (auto* pc = dynamic_cast<PageControl*>(parent)) {
        m_pageControl = pc;
        pc->insertPage(this);
    }
}

bool TabSheet::setParentComponent(Component& parent)
{
    // Any parent that is not a PageControl is refused, leaving the sheet's parent untouched.
    auto* pc = dynamic_cast<PageControl*>(&parent);
    if (!pc)
        return false;
    setParent(pc);
    return true;
}

void TabSheet::setPageControl(PageControl* pageControl)
{
    setParent(pageControl);
}

void TabSheet::setCaption(const std::string& caption)
{
    m_caption = caption;
    // The caption is kept even while detached; the tab text is set only while attached.
    if (m_pageControl)
        m_pageControl->tabWidget()->setTabText(pageIndex(), QString::fromStdString(caption));
}

void TabSheet::setTabVisible(bool visible)
{
    m_tabVisible = visible;
    if (m_pageControl)
        m_pageControl->tabWidget()->setTabVisible(pageIndex(), visible);
}

int TabSheet::pageIndex() const
{
    if (!m_pageControl)
        return -1;
    const auto& pages = m_pageControl->pages();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == this)
            return int(i);
    return -1;
}

void TabSheet::setPageIndex(int index)
{
    if (m_pageControl)
        m_pageControl->movePage(this, index);
}

// Counts only the visible tabs before this sheet: with pages A (hidden), B, C, sheet C has
// tabIndex 1 but pageIndex 2, and a hidden sheet gets -1.
int TabSheet::tabIndex() const
{
    if (!m_pageControl || !m_tabVisible)
        return -1;
    int visible = 0;
    for (TabSheet* p : m_pageControl->pages()) {
        if (p == this)
            return visible;
        if (p->m_tabVisible)
            ++visible;
    }
    return -1;
}

} // namespace corvane::toolkit
