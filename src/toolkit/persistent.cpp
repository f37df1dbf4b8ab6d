/*
 * Implements the root of the published-property hierarchy. Its table is a root table named
 * TPersistent, while className and inheritsFrom read whichever table the object's dynamic class
 * returns. Every hook for non-plain resource values (lists, collections, binary data, object text)
 * throws a PropertyError naming the object, so a subclass overrides only the ones it takes.
 */
#include "toolkit/persistent.h"

#include "toolkit/property_table.h"

namespace corvane::toolkit {

Persistent::~Persistent() = default;

const PropertyTable& Persistent::properties()
{
    // A function-local static builds the table once on first use, so derived tables that keep a
    // pointer to it as parent find it built.
    static const PropertyTable table = PropertyTable::root("TPersistent");
    return table;
}

const PropertyTable& Persistent::propertyTable() const
{
    return properties();
}

const std::string& Persistent::className() const
{
    return propertyTable().className();
}

bool Persistent::inheritsFrom(std::string_view name) const
{
    return propertyTable().inheritsFrom(name);
}

std::string Persistent::displayName() const
{
    return className();
}

void Persistent::assignList(const std::vector<std::string>&)
{
    throw PropertyError(displayName() + " takes no list value");
}

void Persistent::clearCollection()
{
    throw PropertyError(displayName() + " is no collection");
}

Persistent* Persistent::addCollectionItem()
{
    throw PropertyError(displayName() + " is no collection");
}

void Persistent::assignBinary(std::string_view)
{
    throw PropertyError(displayName() + " takes no binary data");
}

std::string Persistent::objectText() const
{
    throw PropertyError(displayName() + " has no text; address its properties by path");
}

void Persistent::setObjectText(std::string_view)
{
    throw PropertyError(displayName() + " is an object; set its properties by path (\"Font.Name\")");
}

} // namespace corvane::toolkit
