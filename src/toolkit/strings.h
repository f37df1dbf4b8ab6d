#pragma once

#include "toolkit/event.h"
#include "toolkit/export.h"
#include "toolkit/persistent.h"

#include <any>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::toolkit {

/// A list of strings with an object per line (the old TStrings): the Items of combo
/// boxes and radio groups, the Lines of memos, word lists of the module's controls.
/// Controls keep their lines in the widget through their own subclass; StringList keeps
/// them in memory. Text joins lines with CR/LF; CommaText is the old comma notation.
class CORVANE_TOOLKIT_API Strings : public Persistent {
public:
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    virtual int count() const = 0;
    virtual std::string get(int index) const = 0;
    virtual void put(int index, const std::string& text);
    virtual void insert(int index, const std::string& text) = 0;
    virtual void remove(int index) = 0;
    virtual void clear() = 0;
    virtual std::any object(int index) const;
    virtual void setObject(int index, std::any object);

    std::string operator[](int index) const { return get(index); }
    bool empty() const { return count() == 0; }
    int add(const std::string& text);
    int addObject(const std::string& text, std::any object);
    void insertObject(int index, const std::string& text, std::any object);
    /// The first line equal to text without case, or -1.
    int indexOf(std::string_view text) const;
    /// Name=Value lines: the first line whose name is name (without case), or -1.
    int indexOfName(std::string_view name) const;
    std::string value(std::string_view name) const;
    std::vector<std::string> lines() const;
    void assign(const Strings& other);
    void assign(const std::vector<std::string>& lines);

    /// Every line followed by CR/LF.
    std::string text() const;
    /// Splits at CR/LF, CR or LF; a final line break adds no empty line.
    void setText(std::string_view text);
    std::string commaText() const;
    void setCommaText(std::string_view text);

    /// Holds change notifications until the matching endUpdate, then sends one.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateCount > 0; }

    /// Raised after each change outside beginUpdate/endUpdate.
    Event<void(Strings&)> onChange;

    void assignList(const std::vector<std::string>& items) override { assign(items); }
    bool hasObjectText() const override { return true; }
    std::string objectText() const override { return text(); }
    void setObjectText(std::string_view text) override { setText(text); }
    std::string displayName() const override;

protected:
    /// Subclasses call this after every change.
    void changed();
    [[noreturn]] void indexError(int index) const;
    virtual void updateStateChanged(bool updating);

private:
    int m_updateCount = 0;
    bool m_changedWhileUpdating = false;
};

/// Strings kept in memory.
class CORVANE_TOOLKIT_API StringList : public Strings {
public:
    StringList() = default;
    StringList(std::initializer_list<std::string> lines);

    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    int count() const override { return static_cast<int>(m_lines.size()); }
    std::string get(int index) const override;
    void put(int index, const std::string& text) override;
    void insert(int index, const std::string& text) override;
    void remove(int index) override;
    void clear() override;
    std::any object(int index) const override;
    void setObject(int index, std::any object) override;

private:
    std::vector<std::pair<std::string, std::any>> m_lines;
};

} // namespace corvane::toolkit
