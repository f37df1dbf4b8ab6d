#pragma once

#include "toolkit/control.h"

#include <vector>

class QTabWidget;

namespace corvane::toolkit {

class TabSheet;

/// Pages with tabs. The user's change of page asks OnChanging first (which may refuse),
/// moves the focus out of the old page (an exit handler that keeps it there refuses the
/// change too), then raises OnChange; the program setting ActivePage raises neither.
/// OwnerDraw hands the drawing of each visible tab to drawTab (OnDrawTab by default).
class CORVANE_TOOLKIT_API PageControl : public Control {
public:
    explicit PageControl(Component* owner = nullptr);
    ~PageControl() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }
    bool acceptsControls() const override { return true; }

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    TabSheet* page(int index) const;
    const std::vector<TabSheet*>& pages() const { return m_pages; }
    TabSheet* activePage() const;
    void setActivePage(TabSheet* page);
    int activePageIndex() const;
    void setActivePageIndex(int index);
    /// The active page's index among the visible tabs (-1 without one).
    int tabIndex() const;
    /// The page whose tab is the visible tab number tabIndex (hidden tabs skipped).
    TabSheet* pageForTab(int tabIndex) const;
    bool ownerDraw() const { return m_ownerDraw; }
    void setOwnerDraw(bool ownerDraw);
    int tabHeight() const { return m_tabHeight; }
    void setTabHeight(int height);
    /// The next or previous page with a visible tab, as the user would move (with
    /// OnChanging and OnChange).
    void selectNextPage(bool forward);
    /// The user's way of changing the page: asks, moves the focus, changes, reports.
    bool changePageByUser(int index);

    Event<void(Component& sender)> onChange;
    Event<void(Component& sender, bool& allowChange)> onChanging;
    Event<void(Component& control, QPainter& canvas, int tabIndex, const QRect& rect, bool active)> onDrawTab;

    virtual bool canChange();
    virtual void change();
    /// Draws one tab when OwnerDraw is on; raises OnDrawTab. Subclasses draw a default.
    virtual void drawTab(QPainter& painter, int tabIndex, const QRect& rect, bool active);
    QTabWidget* tabWidget() const;
    QWidget* containerWidget() const override;

private:
    friend class TabSheet;
    void insertPage(TabSheet* page);
    void removePage(TabSheet* page);
    void movePage(TabSheet* page, int index);
    void pageChanged(int oldIndex, int newIndex);
    std::vector<TabSheet*> m_pages;
    bool m_ownerDraw = false;
    int m_tabHeight = 0;
    bool m_programmatic = false;
    int m_current = -1;
};

} // namespace corvane::toolkit
