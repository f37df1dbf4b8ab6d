#pragma once

#include "toolkit/control.h"

namespace corvane::toolkit {

class PageControl;

/// A page of a PageControl (its Parent). TabVisible hides the page's tab; the page
/// keeps its PageIndex.
class CORVANE_TOOLKIT_API TabSheet : public Control {
public:
    explicit TabSheet(Component* owner = nullptr);
    ~TabSheet() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }
    bool acceptsControls() const override { return true; }

    PageControl* pageControl() const { return m_pageControl; }
    void setPageControl(PageControl* pageControl);
    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    bool tabVisible() const { return m_tabVisible; }
    void setTabVisible(bool visible);
    int pageIndex() const;
    void setPageIndex(int index);
    /// The index among the visible tabs, or -1 while the tab is hidden.
    int tabIndex() const;
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index) { m_imageIndex = index; }

    void setParent(Control* parent) override;
    bool setParentComponent(Component& parent) override;

    Event<void(Component& sender)> onShow;
    Event<void(Component& sender)> onHide;

protected:
    void applyGeometry() override { }
    void applyVisibility() override { }

private:
    friend class PageControl;
    PageControl* m_pageControl = nullptr;
    std::string m_caption;
    bool m_tabVisible = true;
    int m_imageIndex = -1;
};

} // namespace corvane::toolkit
