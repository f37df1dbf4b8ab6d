/*
 * Tests late-bound calls on DispatchObject. A test object registers named methods and
 * getter/setter properties. invokeMember, getMember and setMember then find them by name without
 * case. By-reference results come back through the argument vector. Lookup and argument errors
 * throw DispatchError naming the object and member.
 */
#include <corvane/dispatch.h>

#include <gtest/gtest.h>

using corvane::DispatchError;
using corvane::Variant;

namespace {

// A counter object with a by-reference out argument, as the manager's services have.
class Counter : public corvane::DispatchObject {
public:
    Counter() : DispatchObject("Test.Counter")
    {
        addMethod("Add", [this](std::vector<Variant>& args) {
            // expectArgs throws the "takes N argument(s)" error before args is indexed, so a wrong
            // count never reaches args[0].
            expectArgs("Add", args, 1);
            // toInteger reads text such as "3" and throws VariantError for "abc", as the last
            // check in ErrorsNameTheMember shows.
            m_total += args[0].toInteger();
            return Variant(m_total);
        });
        addMethod("Lookup", [this](std::vector<Variant>& args) {
            expectArgs("Lookup", args, 2);
            // Writing into args[1] is how the out argument works: the caller's vector holds the
            // row after the call.
            args[1] = Variant::arrayOf({args[0], "found"}); // out row
            return Variant(true);
        });
        addProperty("Total", [this] { return Variant(m_total); }, [this](const Variant& v) { m_total = v.toInteger(); });
        addProperty("Name", [] { return Variant("counter"); });
        // An empty getter makes Secret write-only, so reading it reports no readable property.
        addProperty("Secret", {}, [](const Variant&) {});
    }

private:
    std::int64_t m_total = 0;
};

} // namespace

TEST(Dispatch, CallsMembersByNameWithoutCase)
{
    const Variant counter(std::make_shared<Counter>());
    EXPECT_EQ(corvane::invokeMember(counter, "Add", {2}), Variant(std::int64_t(2)));
    EXPECT_EQ(corvane::invokeMember(counter, "ADD", {"3"}), Variant(std::int64_t(5)));
    EXPECT_EQ(corvane::getMember(counter, "total"), Variant(std::int64_t(5)));
    corvane::setMember(counter, "TOTAL", 1);
    EXPECT_EQ(corvane::getMember(counter, "Total"), Variant(std::int64_t(1)));
    EXPECT_EQ(corvane::invokeMember(counter, "Name"), Variant("counter")) << "a property read as a call";
}

TEST(Dispatch, ByReferenceArgumentsCarryResults)
{
    const Variant counter(std::make_shared<Counter>());
    std::vector<Variant> args{"K01", Variant()};
    EXPECT_EQ(corvane::invokeMember(counter, "Lookup", args), Variant(true));
    EXPECT_EQ(args[1], Variant::arrayOf({"K01", "found"}));
}

TEST(Dispatch, ErrorsNameTheMember)
{
    const Variant counter(std::make_shared<Counter>());
    struct {
        const char* desc;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"unknown method", [&] { corvane::invokeMember(counter, "Frobnicate"); }, "Test.Counter has no method 'Frobnicate'"},
        {"unknown property", [&] { corvane::getMember(counter, "Colour"); }, "Test.Counter has no readable property 'Colour'"},
        {"read-only property", [&] { corvane::setMember(counter, "Name", 1); }, "Test.Counter has no writable property 'Name'"},
        {"write-only property", [&] { corvane::getMember(counter, "Secret"); }, "Test.Counter has no readable property 'Secret'"},
        {"wrong argument count", [&] { corvane::invokeMember(counter, "Add", {1, 2}); }, "Test.Counter.Add takes 1 argument(s), not 2"},
        {"call on Empty", [] { corvane::invokeMember(Variant(), "Add"); }, "cannot reach 'Add': the value is Empty, not an automation object"},
    };
    for (const auto& t : cases) {
        try {
            t.call();
            ADD_FAILURE() << t.desc << ": no error";
        } catch (const DispatchError& e) {
            EXPECT_STREQ(e.what(), t.message) << t.desc;
        }
    }
    // A failure inside the method itself comes out as VariantError, not as DispatchError.
    EXPECT_THROW(corvane::invokeMember(counter, "Add", {"abc"}), corvane::VariantError) << "the callee's own failure";
}

TEST(Dispatch, VariantHoldsObjectByReference)
{
    auto object = std::make_shared<Counter>();
    std::weak_ptr<Counter> watch = object;
    {
        // The Variant shares ownership. After object.reset(), a and b keep the Counter alive, and
        // it dies only when both leave the block.
        Variant a(std::static_pointer_cast<corvane::Dispatch>(object));
        object.reset();
        Variant b = a;
        EXPECT_FALSE(watch.expired());
        EXPECT_EQ(a, b);
        EXPECT_EQ(a.debugString(), "Dispatch(Test.Counter)");
    }
    EXPECT_TRUE(watch.expired());
}
