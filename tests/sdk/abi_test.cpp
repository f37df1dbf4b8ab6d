// The host calls the controller's operations by position and reads its fields directly;
// these tests pin both orders so that neither can drift.
#include <corvane/controller.h>
#include <corvane/server_module.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace corvane;

namespace {

// Itanium C++ ABI: a pointer to a virtual member holds 1 + the operation's byte offset
// in the table of virtual operations.
template <typename Member>
std::ptrdiff_t slotOf(Member member)
{
    // Representation mirrors the two words of a member pointer: the pointer or table offset, then
    // the this adjustment.
    struct Representation {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    };
    // The static_assert stops the memcpy on a platform whose member pointers have another size.
    static_assert(sizeof(Member) == sizeof(Representation));
    Representation r;
    std::memcpy(&r, &member, sizeof r);
    // With 8-byte pointers, the third entry lies at byte 16 and is stored as 17. Then 17 % 8 is 1
    // and (17 − 1) / 8 gives slot 2.
    EXPECT_EQ(r.pointer % sizeof(void*), 1u) << "not a virtual operation";
    return static_cast<std::ptrdiff_t>((r.pointer - 1) / sizeof(void*));
}

// Controller gives every base operation a stub and adds one virtual operation of its own, whose
// slot shows where the base table ends. Its destructor sets the flag behind destroyed, so a test
// can tell that deleting through the base reached it.
struct Controller : TDLLBaseController {
    std::u16string GetVersion() override { return u"1"; }
    std::int32_t GetVisible() override { return 0; }
    void SetVisible(std::int16_t) override {}
    WindowHandle GetHandle() override { return 0; }
    std::int32_t CreateForm(const Variant&) override { return -1; }
    std::int32_t PassRequest(const Variant&) override { return -1; }
    std::int32_t Notify(std::int32_t, std::int32_t, const Variant&) override { return -1; }
    Variant ShowFormModal() override { return 2; }
    void FreeForm() override {}
    std::int32_t GetInfo(Variant&) override { return -1; }
    bool IsFormNil() override { return true; }
    virtual void FirstOperationAfterBase() {}
    ~Controller() override { *destroyed = true; }
    // Callers must point destroyed at a flag before the object is destroyed.
    bool* destroyed = nullptr;
};

// Release deletes the object itself, so the last test frees it by Release and not by delete.
struct ModuleController : ServerModuleController {
    void AddRef() override {}
    void Release() override { delete this; }
    void GetLastMessage(std::u16string&) override {}
    std::int32_t Run(const Variant&, std::u16string&) override { return 0; }
    virtual void FirstOperationAfterBase() {}
};

} // namespace

// Slots 0–17 pin the declaration order the host calls by.
TEST(ControllerAbi, VirtualOperationsKeepTheirSlots)
{
    struct {
        const char* name;
        std::ptrdiff_t slot, expected;
    } slots[] = {
        {"GetVersion", slotOf(&TDLLBaseController::GetVersion), 0},
        {"GetVisible", slotOf(&TDLLBaseController::GetVisible), 1},
        {"SetVisible", slotOf(&TDLLBaseController::SetVisible), 2},
        {"GetHandle", slotOf(&TDLLBaseController::GetHandle), 3},
        {"CreateForm", slotOf(&TDLLBaseController::CreateForm), 4},
        {"PassRequest", slotOf(&TDLLBaseController::PassRequest), 5},
        {"Notify", slotOf(&TDLLBaseController::Notify), 6},
        {"ShowFormModal", slotOf(&TDLLBaseController::ShowFormModal), 7},
        {"FreeForm", slotOf(&TDLLBaseController::FreeForm), 8},
        {"GetInfo", slotOf(&TDLLBaseController::GetInfo), 9},
        {"IsFormNil", slotOf(&TDLLBaseController::IsFormNil), 10},
        {"DoCreated", slotOf(&TDLLBaseController::DoCreated), 11},
        {"DoShow", slotOf(&TDLLBaseController::DoShow), 12},
        {"DoHide", slotOf(&TDLLBaseController::DoHide), 13},
        {"DoDestroy", slotOf(&TDLLBaseController::DoDestroy), 14},
        {"DoSignal", slotOf(&TDLLBaseController::DoSignal), 15},
        {"RaiseEvent", slotOf(&TDLLBaseController::RaiseEvent), 16},
        {"Reserved17", slotOf(&TDLLBaseController::Reserved17), 17},
        // The destructor takes the two entries after slot 17.
        {"a subclass's first own operation", slotOf(&Controller::FirstOperationAfterBase), 20},
    };
    for (const auto& s : slots)
        EXPECT_EQ(s.slot, s.expected) << s.name;
}

// An offset of sizeof(void*) puts HostObject first, right after the table pointer. The other three
// fields follow it in declaration order.
TEST(ControllerAbi, FieldsFollowTheTableOfOperationsInOrder)
{
    bool destroyed = false;
    auto* controller = new Controller;
    controller->destroyed = &destroyed;
    const auto offset = [&](const void* field) {
        // Offsets are measured from the base subobject, which is the address the host holds.
        return static_cast<const char*>(field) - reinterpret_cast<const char*>(static_cast<TDLLBaseController*>(controller));
    };
    EXPECT_EQ(offset(&controller->HostObject), static_cast<std::ptrdiff_t>(sizeof(void*)));
    EXPECT_LT(offset(&controller->HostObject), offset(&controller->ResultCode));
    EXPECT_LT(offset(&controller->ResultCode), offset(&controller->ResultValue));
    EXPECT_LT(offset(&controller->ResultValue), offset(&controller->OnEvent));
    delete static_cast<TDLLBaseController*>(controller); // the host frees it through the base
    EXPECT_TRUE(destroyed);
}

// OnEvent pairs a plain function with a data pointer. The callback gets &seen back as data and
// records each code and sender.
TEST(ControllerAbi, RaiseEventCallsAssignedCallbackOnly)
{
    bool destroyed = false;
    Controller controller;
    controller.destroyed = &destroyed;
    controller.DoCreated(); // not assigned: dropped
    struct Seen {
        std::vector<std::int32_t> codes;
        TDLLBaseController* sender = nullptr;
    } seen;
    controller.OnEvent = {[](void* data, std::int32_t code, TDLLBaseController* sender) {
                              auto* s = static_cast<Seen*>(data);
                              s->codes.push_back(code);
                              s->sender = sender;
                          },
                          &seen};
    controller.DoCreated();
    controller.DoShow(nullptr);
    controller.DoHide(nullptr);
    controller.DoDestroy(nullptr);
    controller.DoSignal();
    // Each of the five calls raises one event with its own code, in call order, and passes the
    // controller itself as sender.
    EXPECT_EQ(seen.codes, (std::vector<std::int32_t>{256, 272, 288, 304, 320}));
    EXPECT_EQ(seen.sender, &controller);
}

TEST(ServerModuleAbi, OperationsKeepTheirPositions)
{
    EXPECT_EQ(slotOf(&ServerModuleController::AddRef), 0);
    EXPECT_EQ(slotOf(&ServerModuleController::Release), 1);
    EXPECT_EQ(slotOf(&ServerModuleController::GetLastMessage), 2);
    EXPECT_EQ(slotOf(&ServerModuleController::Run), 3);
    // Run sits at slot 3, and the subclass's first operation at 6 leaves two entries between them.
    EXPECT_EQ(slotOf(&ModuleController::FirstOperationAfterBase), 6);
    (new ModuleController)->Release();
}
