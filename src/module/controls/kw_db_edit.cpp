/*
 * Adds a data-source link and a field name to TKwEdit's properties. The two values are only
 * stored; nothing here reads or writes data through them.
 */
#include "module/controls/kw_db_edit.h"

#include "toolkit/property_table.h"

namespace corvane::module {

using namespace toolkit;

TKwDBEdit::TKwDBEdit(Component* owner)
    : TKwEdit(owner)
{
}

const PropertyTable& TKwDBEdit::properties()
{
    static const PropertyTable table = PropertyTable::derive("TKwDBEdit", TKwEdit::properties())
                                           .addReference("DataSource", &TKwDBEdit::dataSource, &TKwDBEdit::setDataSource)
                                           .add("DataField", &TKwDBEdit::dataField, &TKwDBEdit::setDataField);
    return table;
}

} // namespace corvane::module
