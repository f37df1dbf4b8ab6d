#pragma once

#include "toolkit/export.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::toolkit {

class PropertyTable;

/// Raised for an unknown property, a value that does not fit a property, or a path that
/// cannot be followed. The message names the class, the object and the property.
class CORVANE_TOOLKIT_API PropertyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The root of everything with published properties: components, and the objects they
/// publish as class properties (Font, Strings, column collections, bitmaps).
class CORVANE_TOOLKIT_API Persistent {
public:
    Persistent() = default;
    Persistent(const Persistent&) = delete;
    Persistent& operator=(const Persistent&) = delete;
    virtual ~Persistent();

    static const PropertyTable& properties();
    /// The table of the object's own class (each class overrides this).
    virtual const PropertyTable& propertyTable() const;

    /// The old toolkit's class name ("TEdit"), from the property table.
    const std::string& className() const;
    /// True when the object's class or one of its ancestors has this name (without case).
    bool inheritsFrom(std::string_view className) const;
    /// How errors name this object: "TEdit edName" or "TFont".
    virtual std::string displayName() const;

    // Values from form resources that are not plain property values. By default the
    // object takes none of them and says so.
    /// A list value: ('a' 'b') (string lists take their lines from it).
    virtual void assignList(const std::vector<std::string>& items);
    /// A collection value <item ... end>: clears the collection, then adds items one by one.
    virtual void clearCollection();
    virtual Persistent* addCollectionItem();
    /// Binary data {hex} (a bitmap takes PNG or BMP bytes).
    virtual void assignBinary(std::string_view bytes);
    /// A class property used as a text (a string list reads and writes its Text this way).
    virtual bool hasObjectText() const { return false; }
    virtual std::string objectText() const;
    virtual void setObjectText(std::string_view text);
};

} // namespace corvane::toolkit
