#pragma once

#include <corvane/export.h>
#include <corvane/variant.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

/// Raised by a late-bound call: an unknown member, a wrong argument, or the callee's own failure.
class CORVANE_SDK_API DispatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An automation object: members are called by name (without regard to case) with
/// Variant arguments. A callee may write into an argument to return an out value
/// (a by-reference argument), so the caller passes a vector it can read afterwards.
class CORVANE_SDK_API Dispatch : public std::enable_shared_from_this<Dispatch> {
public:
    virtual ~Dispatch();

    /// The class name this object was created under (for messages).
    virtual std::string className() const = 0;
    /// Calls a method; raises DispatchError naming the member when there is none.
    virtual Variant invoke(std::string_view member, std::vector<Variant>& args) = 0;
    virtual Variant getProperty(std::string_view name) = 0;
    virtual void setProperty(std::string_view name, const Variant& value) = 0;
};

/// A Dispatch whose members are entries of a table filled by the subclass's constructor.
class CORVANE_SDK_API DispatchObject : public Dispatch {
public:
    using Method = std::function<Variant(std::vector<Variant>& args)>;
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant&)>;

    explicit DispatchObject(std::string className);
    ~DispatchObject() override;

    std::string className() const override;
    Variant invoke(std::string_view member, std::vector<Variant>& args) override;
    Variant getProperty(std::string_view name) override;
    void setProperty(std::string_view name, const Variant& value) override;

    bool hasMember(std::string_view name) const;

protected:
    void addMethod(std::string name, Method method);
    /// A property; a null setter makes it read-only, a null getter write-only.
    void addProperty(std::string name, Getter getter, Setter setter = {});
    /// Raises DispatchError unless args has exactly `count` elements.
    void expectArgs(std::string_view member, const std::vector<Variant>& args, std::size_t count) const;

private:
    struct Members;
    std::string m_className;
    std::unique_ptr<Members> m_members;
};

/// Calls `member` on the object a Variant holds. The object must be a Dispatch;
/// an Empty or other value raises DispatchError.
CORVANE_SDK_API Variant invokeMember(const Variant& object, std::string_view member, std::vector<Variant>& args);
/// The same for calls without by-reference arguments.
CORVANE_SDK_API Variant invokeMember(const Variant& object, std::string_view member,
                                     std::initializer_list<Variant> args = {});
CORVANE_SDK_API Variant getMember(const Variant& object, std::string_view name);
CORVANE_SDK_API void setMember(const Variant& object, std::string_view name, const Variant& value);

} // namespace corvane
