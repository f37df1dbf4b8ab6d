/*
 * Wraps a Qt tab widget as a container of TabSheet pages whose tab bar sends left clicks, arrow
 * keys and Ctrl+Tab or Ctrl+PageUp/PageDown through changePageByUser, so a user's page change
 * passes OnChanging and the focus move before OnChange. m_pages holds the pages in the same order
 * as the widget's tabs, and insertPage, removePage and movePage, called by TabSheet as a friend,
 * change both together. Every change of the current index, by the user or the program, reaches the
 * currentChanged handler set up in the constructor. That handler records m_current and calls
 * pageChanged to raise the old page's OnHide and the new page's OnShow, except while the control
 * or its form is being destroyed.
 */
#include "toolkit/page_control.h"

#include "toolkit/form.h"
#include "toolkit/property_table.h"
#include "toolkit/tab_sheet.h"
#include "toolkit/widget_bridge.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace corvane::toolkit {

namespace {

// control stays null until the PageControl constructor sets it and is cleared again in its
// destructor, so each override checks it before use.
class TabBar : public QTabBar {
public:
    PageControl* control = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const int index = tabAt(event->position().toPoint());
        // A left click on another tab goes through changePageByUser and is not passed on, so the
        // tab only changes if OnChanging and the focus move allow it. A click on the current tab,
        // or outside every tab (tabAt gives -1), gets the base handling.
        if (control && event->button() == Qt::LeftButton && index >= 0 && index != currentIndex()) {
            control->changePageByUser(index);
            return;
        }
        QTabBar::mousePressEvent(event);
    }
    // Ignoring the wheel keeps scrolling over the tabs from changing the page without OnChanging.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Left and Right go through selectNextPage, which skips hidden tabs and wraps round.
        if (control && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
            control->selectNextPage(event->key() == Qt::Key_Right);
            return;
        }
        QTabBar::keyPressEvent(event);
    }
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        // A TabHeight of 0 keeps Qt's own tab height; only a positive value replaces the height,
        // never the width.
        if (control && control->tabHeight() > 0)
            size.setHeight(control->tabHeight());
        return size;
    }
    void paintEvent(QPaintEvent* event) override
    {
        if (!control || !control->ownerDraw()) {
            QTabBar::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setFont(control->font().toQFont());
        // visible counts only shown tabs, so drawTab gets the visible-tab number that pageForTab
        // maps back. For example, with tab 1 hidden, tab 2 is drawn as visible tab 1. The save and
        // restore keep one handler's pen or font from carrying over to the next tab.
        int visible = 0;
        for (int i = 0; i < count(); ++i) {
            if (!isTabVisible(i))
                continue;
            painter.save();
            control->drawTab(painter, visible, tabRect(i), i == currentIndex());
            painter.restore();
            ++visible;
        }
    }
};

class PageWidget : public detail::Bridged<QTabWidget> {
public:
    PageWidget()
    {
        bar = new TabBar;
        setTabBar(bar);
    }
    TabBar* bar;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Ctrl+Tab and the like: the user's page change, with its questions.
        if (bar->control && (event->modifiers() & Qt::ControlModifier)
            && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageDown
                || event->key() == Qt::Key_PageUp)) {
            // Ctrl+Tab and Ctrl+PageDown go forward. Ctrl+Shift+Tab, Ctrl+Backtab and Ctrl+PageUp
            // go back.
            const bool forward = event->key() == Qt::Key_PageDown
                || (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
            bar->control->selectNextPage(forward);
            return;
        }
        Bridged<QTabWidget>::keyPressEvent(event);
    }
};

} // namespace

PageControl::PageControl(Component* owner)
    : Control(owner, new PageWidget)
{
    auto* w = static_cast<PageWidget*>(widget());
    w->bar->control = this;
    w->setFocusPolicy(Qt::StrongFocus);
    setTabStop(true);
    setBounds(0, 0, 289, 193);
    // m_current still holds the previous index when this runs, so the handler can pass it to
    // pageChanged as old. It is updated even when events are skipped, so it stays in step during
    // destruction.
    QObject::connect(w, &QTabWidget::currentChanged, w, [this](int index) {
        const int old = m_current;
        m_current = index;
        // Pages taken out while the form goes raise no events: the handlers' form is
        // half destroyed by then.
        const Form* form = ownerForm(*this);
        if (isDestroying() || (form && form->isDestroying()))
            return;
        pageChanged(old, index);
    });
}

PageControl::~PageControl()
{
    // beginDestroy comes first so that the index changes caused by pages leaving see isDestroying
    // and raise no OnHide or OnShow. Clearing control stops late tab bar events from reaching this
    // half-destroyed object.
    beginDestroy();
    static_cast<PageWidget*>(widget())->bar->control = nullptr;
    destroyComponents();
    // Pages are detached from the back. The loop ends only because each setParent(nullptr) takes
    // its page out of m_pages.
    while (!m_pages.empty())
        m_pages.back()->setParent(nullptr);
}

const PropertyTable& PageControl::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TPageControl", Control::properties())
            .addReference("ActivePage", &PageControl::activePage, &PageControl::setActivePage)
            .add("ActivePageIndex", &PageControl::activePageIndex, &PageControl::setActivePageIndex)
            .add("OwnerDraw", &PageControl::ownerDraw, &PageControl::setOwnerDraw)
            .add("TabHeight", &PageControl::tabHeight, &PageControl::setTabHeight)
            .addEvent("OnChange", &PageControl::onChange)
            .addEvent("OnChanging", &PageControl::onChanging)
            .addEvent("OnDrawTab", &PageControl::onDrawTab);
    return table;
}

QTabWidget* PageControl::tabWidget() const
{
    return static_cast<QTabWidget*>(widget());
}

QWidget* PageControl::containerWidget() const
{
    return widget();
}

TabSheet* PageControl::page(int index) const
{
    // Any index out of range, including the -1 the widget reports with no current tab, gives null.
    return index >= 0 && index < pageCount() ? m_pages[std::size_t(index)] : nullptr;
}

TabSheet* PageControl::activePage() const
{
    return page(tabWidget()->currentIndex());
}

void PageControl::setActivePage(TabSheet* page)
{
    // A null page, or one belonging to another control, is ignored.
    if (!page || page->pageControl() != this)
        return;
    setActivePageIndex(page->pageIndex());
}

int PageControl::activePageIndex() const
{
    return tabWidget()->currentIndex();
}

void PageControl::setActivePageIndex(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    // setCurrentIndex emits currentChanged, so OnHide and OnShow still fire here, but OnChanging
    // and OnChange do not.
    m_programmatic = true;
    tabWidget()->setCurrentIndex(index);
    m_programmatic = false;
}

int PageControl::tabIndex() const
{
    TabSheet* p = activePage();
    return p ? p->tabIndex() : -1;
}

// Visible tabs are counted in page order. For example, with pages A (shown), B (hidden) and C
// (shown), tab 1 gives C. Any number past the last visible tab gives null.
TabSheet* PageControl::pageForTab(int tabIndex) const
{
    int visible = 0;
    for (TabSheet* p : m_pages) {
        if (!p->tabVisible())
            continue;
        if (visible == tabIndex)
            return p;
        ++visible;
    }
    return nullptr;
}

void PageControl::setOwnerDraw(bool ownerDraw)
{
    m_ownerDraw = ownerDraw;
    // The repaint makes paintEvent switch at once between Qt's drawing and drawTab.
    tabWidget()->tabBar()->update();
}

void PageControl::setTabHeight(int height)
{
    m_tabHeight = std::max(0, height);
    // updateGeometry makes the layout ask tabSizeHint again. A negative height is stored as 0,
    // which means Qt's height.
    tabWidget()->tabBar()->updateGeometry();
}

bool PageControl::canChange()
{
    // allow starts true, so with no handler the change goes ahead; a handler sets it false to
    // refuse.
    bool allow = true;
    onChanging(*this, allow);
    return allow;
}

void PageControl::change()
{
    onChange(*this);
}

bool PageControl::changePageByUser(int index)
{
    // Returns false, with no event, for an index out of range or for the page already shown.
    if (index < 0 || index >= pageCount() || index == activePageIndex())
        return false;
    // self is tested after each handler call, so a control freed by a handler is not touched
    // again.
    ComponentRef<PageControl> self(this);
    if (!canChange() || !self)
        return false;
    // The focus leaves the old page first; an exit handler that keeps it there keeps
    // the page too.
    TabSheet* old = activePage();
    Form* form = parentForm();
    // The focus moves only when the form's active control lies inside the old page and is not the
    // page itself. Moving it to the page runs the exit handlers. If a control other than the page
    // is still active afterwards, an exit handler kept the focus and the change is refused.
    if (form && old && old->containsControl(form->activeControl()) && form->activeControl() != old) {
        form->focusControl(old);
        if (!self)
            return false;
        if (form->activeControl() && form->activeControl() != old)
            return false;
    }
    // OnHide and OnShow, raised through currentChanged, come before OnChange.
    setActivePageIndex(index);
    change();
    return true;
}

void PageControl::selectNextPage(bool forward)
{
    const int n = pageCount();
    int i = activePageIndex();
    // With no pages the loop never runs. With no current page (i = -1), forward starts at 0 and
    // backward at n-1. For example, n = 3 and i = 0 going back gives 2. Only the first visible
    // candidate is tried. If the current page is the only visible one, the loop comes back to it
    // and changePageByUser refuses that index.
    for (int step = 0; step < n; ++step) {
        i = forward ? (i + 1) % n : (i <= 0 ? n - 1 : i - 1);
        if (m_pages[std::size_t(i)]->tabVisible()) {
            changePageByUser(i);
            return;
        }
    }
}

void PageControl::drawTab(QPainter& painter, int tabIndex, const QRect& rect, bool active)
{
    // An assigned OnDrawTab draws the whole tab. Otherwise only the caption is drawn, centred,
    // with no frame or background.
    if (onDrawTab) {
        onDrawTab(*this, painter, tabIndex, rect, active);
        return;
    }
    if (TabSheet* p = pageForTab(tabIndex))
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(p->caption()));
}

void PageControl::insertPage(TabSheet* page)
{
    m_pages.push_back(page);
    m_programmatic = true;
    // The page is appended to both m_pages and the widget, so their positions stay equal. The
    // first tab added becomes current, which is why m_current is read back afterwards.
    const int index = tabWidget()->addTab(page->widget(), QString::fromStdString(page->caption()));
    tabWidget()->setTabVisible(index, page->tabVisible());
    m_programmatic = false;
    m_current = tabWidget()->currentIndex();
}

void PageControl::removePage(TabSheet* page)
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it == m_pages.end())
        return;
    // The page's position in m_pages is also its tab's position, because both lists are kept in
    // the same order.
    const int index = int(it - m_pages.begin());
    m_pages.erase(it);
    m_programmatic = true;
    tabWidget()->removeTab(index);
    m_programmatic = false;
    m_current = tabWidget()->currentIndex();
    // The page's link to this control is cleared only after its tab is gone.
    page->m_pageControl = nullptr;
}

void PageControl::movePage(TabSheet* page, int index)
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it == m_pages.end())
        return;
    // The target is clamped to a valid position; for example, 10 with 3 pages becomes 2. Erasing
    // and then inserting leaves the page at exactly index, which matches what moveTab(from, index)
    // does to the tabs.
    index = std::clamp(index, 0, pageCount() - 1);
    const int from = int(it - m_pages.begin());
    if (from == index)
        return;
    m_pages.erase(it);
    m_pages.insert(m_pages.begin() + index, page);
    m_programmatic = true;
    tabWidget()->tabBar()->moveTab(from, index);
    m_programmatic = false;
}

void PageControl::pageChanged(int oldIndex, int newIndex)
{
    // Each event fires only when the index really changed and the page exists. The -1 before the
    // first page gives null, so adding the first page raises only OnShow.
    if (TabSheet* old = page(oldIndex); old && oldIndex != newIndex)
        old->onHide(*old);
    if (TabSheet* now = page(newIndex); now && oldIndex != newIndex)
        now->onShow(*now);
}

} // namespace corvane::toolkit
