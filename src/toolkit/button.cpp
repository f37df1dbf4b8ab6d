/*
 * Implements Button over a QPushButton: both constructors lead to init(), which sets focus, tab
 * stop and default size and routes Qt's clicked signal into click(). click() sets the parent
 * form's ModalResult before Control::click runs, so handlers see the result already set.
 */
#include "toolkit/button.h"

#include "toolkit/form.h"
#include "toolkit/widget_bridge.h"

#include <QPushButton>

namespace corvane::toolkit {

Button::Button(Component* owner)
    : Button(owner, new detail::Bridged<QPushButton>)
{
}

Button::Button(Component* owner, QPushButton* widget)
    : Control(owner, widget)
{
    init();
}

void Button::init()
{
    QPushButton* b = pushButton();
    // Auto-default is off so Qt does not make a focused button the default; Default is set only
    // through setDefault.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    setTabStop(true);
    setBounds(0, 0, 75, 25);
    QObject::connect(b, &QPushButton::clicked, b, [this] { click(); });
}

const PropertyTable& Button::properties()
{
    static const PropertyTable table = PropertyTable::derive("TButton", Control::properties())
                                           .add("Caption", &Button::caption, &Button::setCaption)
                                           .addInt("ModalResult", &Button::modalResult, &Button::setModalResult,
                                                   modalResultNames())
                                           .add("Default", &Button::isDefault, &Button::setDefault)
                                           .add("Cancel", &Button::cancel, &Button::setCancel);
    return table;
}

QPushButton* Button::pushButton() const
{
    return static_cast<QPushButton*>(widget());
}

void Button::setCaption(const std::string& caption)
{
    m_caption = caption;
    pushButton()->setText(QString::fromStdString(caption));
    captionChanged();
}

// Empty hook for subclasses; setCaption calls it after the widget text is set.
void Button::captionChanged() { }

void Button::setDefault(bool isDefault)
{
    m_default = isDefault;
    pushButton()->setDefault(isDefault);
}

void Button::click()
{
    if (Form* form = parentForm())
        form->setModalResult(m_modalResult);
    Control::click();
}

} // namespace corvane::toolkit
