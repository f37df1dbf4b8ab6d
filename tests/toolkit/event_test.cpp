/*
 * Pins down Event, the handler holder behind the toolkit's onExit, onEnter and similar fields. A
 * handler is either a method bound to an object or a function object, and it can be copied,
 * compared, replaced and called. Equality means identity: the same object and method for bound
 * handlers, and the same stored function object for copies. Two empty events are equal. Calling an
 * empty event does nothing, and an empty event tests false.
 */
#include "toolkit/component.h"
#include "toolkit/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using corvane::toolkit::Component;
using corvane::toolkit::Event;

namespace {

struct Handlers {
    std::vector<std::string> log;
    void first(Component&) { log.push_back("first"); }
    void second(Component&) { log.push_back("second"); }
};

} // namespace

TEST(Event, SavedHandlerIsComparedReplacedAndCalledLater)
{
    Handlers h;
    Component sender;
    Event<void(Component&)> onExit = Event<void(Component&)>::bind(&h, &Handlers::first);
    // The copy is kept so that the replacing handler can chain to it and the original can be
    // restored later.
    const Event<void(Component&)> saved = onExit;
    EXPECT_TRUE(saved == onExit) << "a copy holds the same handler";

    // The form puts its own checking handler in place and chains to the saved one.
    onExit = [&](Component& s) {
        h.log.push_back("check");
        saved(s);
    };
    // Once the lambda replaces the bound handler, the saved copy no longer compares equal.
    EXPECT_FALSE(saved == onExit);
    onExit(sender);
    EXPECT_EQ(h.log, (std::vector<std::string>{"check", "first"}));

    // Putting the saved one back restores exactly the designed handler.
    onExit = saved;
    // A fresh bind of the same object and method equals the restored handler, so the comparison is
    // by target and not by instance.
    EXPECT_TRUE(onExit == Event<void(Component&)>::bind(&h, &Handlers::first)) << "same object and method";
    EXPECT_FALSE(onExit == Event<void(Component&)>::bind(&h, &Handlers::second));
}

TEST(Event, IdentityRules)
{
    Handlers a, b;
    auto lambda = Event<void(Component&)>([](Component&) {});
    auto copy = lambda;
    // Two lambdas with identical bodies are still distinct function objects, so they compare
    // unequal.
    auto other = Event<void(Component&)>([](Component&) {});
    struct {
        const char* desc;
        bool equal;
        bool expected;
    } cases[] = {
        {"two empty events", Event<void(Component&)>() == Event<void(Component&)>(), true},
        {"empty and set", Event<void(Component&)>() == lambda, false},
        {"a function object and its copy", lambda == copy, true},
        {"two function objects", lambda == other, false},
        {"one method of two objects",
         Event<void(Component&)>::bind(&a, &Handlers::first) == Event<void(Component&)>::bind(&b, &Handlers::first), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.equal, c.expected) << c.desc;
    Component sender;
    Event<void(Component&)> empty;
    empty(sender); // calling an empty event does nothing
    EXPECT_FALSE(empty);
}
