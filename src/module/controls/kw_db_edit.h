#pragma once

#include "module/controls/kw_edit.h"

namespace corvane::module {

/// The data-aware twin of TKwEdit: it names a data source and a field. The toolkit has
/// no data-aware editing, so the two are kept for the form's data (and for TDBLabel's
/// AutoCaption); the text is the program's to fill.
class TKwDBEdit : public TKwEdit {
public:
    explicit TKwDBEdit(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    toolkit::Component* dataSource() const { return m_dataSource.get(); }
    void setDataSource(toolkit::Component* source) { m_dataSource = toolkit::ComponentRef<toolkit::Component>(source); }
    const std::string& dataField() const { return m_dataField; }
    void setDataField(const std::string& field) { m_dataField = field; }

private:
    toolkit::ComponentRef<toolkit::Component> m_dataSource;
    std::string m_dataField;
};

} // namespace corvane::module
