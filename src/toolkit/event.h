#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace corvane::toolkit {

template <class Signature>
class Event;

/// A replaceable event handler with identity, like the old toolkit's method pointers:
/// it can be read (copied), replaced, compared with a saved copy and called later.
/// Calling an empty event does nothing.
///
///     Event<void(Component&)> saved = edit->onExit;   // keep the designed handler
///     edit->onExit = Event<void(Component&)>::bind(this, &TfrmX::checkExit);
///     ...
///     saved(sender);                                  // chain to it explicitly
///
/// Two events are equal when they hold the same bound method of the same object, or
/// are copies of the same function object; two empty events are equal.
template <class... Args>
class Event<void(Args...)> {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    Event(std::nullptr_t) { }
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Event> && std::is_invocable_v<F&, Args...>>>
    Event(F function)
        : m_function(std::move(function))
        , m_token(std::make_shared<char>())
    {
    }

    /// A handler calling object->method; equal to every other binding of the same pair.
    template <class T>
    static Event bind(T* object, void (T::*method)(Args...), std::string name = {})
    {
        Event e;
        e.m_function = [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
        e.m_object = object;
        e.m_method.assign(reinterpret_cast<const char*>(&method), sizeof method);
        e.m_name = std::move(name);
        return e;
    }

    explicit operator bool() const { return static_cast<bool>(m_function); }
    bool isSet() const { return static_cast<bool>(m_function); }
    void reset() { *this = Event(); }

    void operator()(Args... args) const
    {
        if (m_function)
            m_function(std::forward<Args>(args)...);
    }

    /// The handler's name when it was bound by name (from a form resource), else "".
    const std::string& name() const { return m_name; }
    /// The object a bound method belongs to, or nullptr.
    const void* object() const { return m_object; }

    friend bool operator==(const Event& a, const Event& b)
    {
        if (!a.m_function || !b.m_function)
            return !a.m_function && !b.m_function;
        return a.m_object == b.m_object && a.m_method == b.m_method && a.m_token == b.m_token;
    }

private:
    Function m_function;
    const void* m_object = nullptr;
    std::string m_method;
    std::shared_ptr<char> m_token;
    std::string m_name;
};

} // namespace corvane::toolkit
