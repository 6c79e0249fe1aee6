// The Windows backend's value conversions against a host of the test's own:
// every VARIANT kind a host may reply with, read through DispatchObject, and
// every argument kind as Invoke receives it. Built for Windows only and run
// under Wine.
#include <gtest/gtest.h>
#include <ole2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/com/com_ptr.h"
#include "automation/com/dispatch_object.h"
#include "automation/com/variant.h"

namespace {

using automation::Value;
using automation::com::ComPtr;
using automation::com::DispatchObject;
using automation::com::Variant;

// Answers every member with `reply` and keeps the arguments of the last
// Invoke, first argument first. Counts its references, so that a test can
// tell that each one taken was given back.
class ScriptedHost final : public IDispatch {
 public:
  // Fills the result of the next Invoke. Left unset, as in the argument test, it leaves the result
  // as the caller passed it.
  std::function<void(VARIANT&)> reply;
  std::vector<std::unique_ptr<Variant>> received;
  // Starts at 1 for the test's own hold on the host. A test ends by checking that the count is
  // back at 1.
  ULONG references = 1;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id != IID_IUnknown && id != IID_IDispatch) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IDispatch*>(this);
    // COM requires a reference for every interface pointer handed out. The caller releases it.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  // Reaching zero deletes nothing, because the host lives on the test's stack. A release too many
  // shows as a wrong count instead.
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Every name resolves to the same id, so a test may use whatever member name it likes. A single
  // name per request is assumed, as just the first id is filled in.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override {
    ids[0] = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    received.clear();
    // DISPPARAMS holds the arguments last first, so walking down from cArgs restores their order.
    // With two arguments i takes the values 1 and 0. The test and decrement in one step keep the
    // unsigned index from running below zero.
    for (UINT i = parameters->cArgs; i-- > 0;) {
      received.push_back(std::make_unique<Variant>());
      // A copy is needed because the caller owns its arguments and may free them once Invoke
      // returns. Copying an object argument also takes a reference on the object.
      VariantCopy(received.back()->put(), &parameters->rgvarg[i]);
    }
    if (reply) reply(*result);
    return S_OK;
  }
};

// The expected value is compared for the kind `value` alone. An object is checked by its identity,
// and a refused reply by its exception, so those rows leave it empty.
struct Reply {
  const char* label;
  std::function<void(VARIANT&)> fill;
  enum { value, object, refused } kind;
  Value expected;
};

// Storage that VT_BYREF replies point into: the host keeps it, as a real
// host keeps what it hands out by reference.
struct Referenced {
  LONG i4 = -70000;
  VARIANT_BOOL yes = VARIANT_TRUE;
  // Owned here and freed in the destructor. A reply by reference lends the string, so the reader
  // must copy it and not free it.
  BSTR text = SysAllocString(L"Ch\u1eef");
  double r8 = 0.25;
  VARIANT inner{};
  Referenced() {
    inner.vt = VT_R8;
    inner.dblVal = 4.5;
  }
  ~Referenced() { SysFreeString(text); }
};

// Sets the type tag and then lets `fill` write the matching union member. The tag goes first, so a
// fill may still replace it.
template <typename Fill>
std::function<void(VARIANT&)> of(VARTYPE type, Fill fill) {
  return [type, fill](VARIANT& target) {
    target.vt = type;
    fill(target);
  };
}

TEST(ComValues, EveryReplyKindReadsAsItsValue) {
  ScriptedHost host;
  Referenced referenced;
  CY currency{};
  currency.int64 = 125000;  // 12.5, in ten-thousandths
  DECIMAL decimal{};
  // VT_DECIMAL has no plain literal, so OLE Automation converts the double. -2.75 has a finite
  // decimal form and comes back exactly.
  VarDecFromR8(-2.75, &decimal);

  // Number replies of all widths are expected as double. EMPTY, NULL and a null object pointer
  // read as the empty value, but a null BSTR reads as empty text, since COM treats the two as
  // equal.
  const std::vector<Reply> replies = {
      {"EMPTY", of(VT_EMPTY, [](VARIANT&) {}), Reply::value, std::monostate{}},
      {"NULL", of(VT_NULL, [](VARIANT&) {}), Reply::value, std::monostate{}},
      {"BOOL true", of(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), Reply::value, true},
      {"BOOL false", of(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_FALSE; }), Reply::value,
       false},
      {"BSTR", of(VT_BSTR, [](VARIANT& v) { v.bstrVal = SysAllocString(L"Ch\u1eef \U0001F600"); }),
       Reply::value, std::string("Ch\xE1\xBB\xAF \xF0\x9F\x98\x80")},
      {"BSTR lone surrogate",
       of(VT_BSTR, [](VARIANT& v) { v.bstrVal = SysAllocStringLen(L"\xD800", 1); }), Reply::value,
       std::string("\xED\xA0\x80")},
      {"BSTR null, the empty text", of(VT_BSTR, [](VARIANT& v) { v.bstrVal = nullptr; }),
       Reply::value, std::string()},
      {"R8", of(VT_R8, [](VARIANT& v) { v.dblVal = 2.5; }), Reply::value, 2.5},
      {"R4", of(VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }), Reply::value, 1.5},
      {"I1", of(VT_I1, [](VARIANT& v) { v.cVal = -5; }), Reply::value, -5.0},
      {"I2", of(VT_I2, [](VARIANT& v) { v.iVal = -300; }), Reply::value, -300.0},
      {"I4", of(VT_I4, [](VARIANT& v) { v.lVal = 70000; }), Reply::value, 70000.0},
      {"I8", of(VT_I8, [](VARIANT& v) { v.llVal = std::int64_t{1} << 53; }), Reply::value,
       9007199254740992.0},
      {"INT", of(VT_INT, [](VARIANT& v) { v.intVal = -7; }), Reply::value, -7.0},
      {"UI1", of(VT_UI1, [](VARIANT& v) { v.bVal = 200; }), Reply::value, 200.0},
      {"UI2", of(VT_UI2, [](VARIANT& v) { v.uiVal = 60000; }), Reply::value, 60000.0},
      {"UI4", of(VT_UI4, [](VARIANT& v) { v.ulVal = 4000000000u; }), Reply::value, 4e9},
      {"UI8", of(VT_UI8, [](VARIANT& v) { v.ullVal = 1ull << 40; }), Reply::value, 1099511627776.0},
      {"UINT", of(VT_UINT, [](VARIANT& v) { v.uintVal = 12; }), Reply::value, 12.0},
      {"CY", of(VT_CY, [&](VARIANT& v) { v.cyVal = currency; }), Reply::value, 12.5},
      {"DECIMAL",
       [&](VARIANT& v) {
         v.decVal = decimal;  // holds vt in its first bytes: set after
         v.vt = VT_DECIMAL;
       },
       Reply::value, -2.75},
      {"BYREF I4", of(VT_BYREF | VT_I4, [&](VARIANT& v) { v.plVal = &referenced.i4; }),
       Reply::value, -70000.0},
      {"BYREF BOOL", of(VT_BYREF | VT_BOOL, [&](VARIANT& v) { v.pboolVal = &referenced.yes; }),
       Reply::value, true},
      {"BYREF BSTR", of(VT_BYREF | VT_BSTR, [&](VARIANT& v) { v.pbstrVal = &referenced.text; }),
       Reply::value, std::string("Ch\xE1\xBB\xAF")},
      {"BYREF R8", of(VT_BYREF | VT_R8, [&](VARIANT& v) { v.pdblVal = &referenced.r8; }),
       Reply::value, 0.25},
      {"BYREF VARIANT",
       of(VT_BYREF | VT_VARIANT, [&](VARIANT& v) { v.pvarVal = &referenced.inner; }), Reply::value,
       4.5},
      {"DISPATCH",
       of(VT_DISPATCH,
          [&](VARIANT& v) {
            // A VARIANT owns the reference it carries and its reader gives it back, so the host
            // must take one before putting its pointer in. Without this the final count would come
            // out too low.
            host.AddRef();
            v.pdispVal = &host;
          }),
       Reply::object,
       {}},
      {"DISPATCH null", of(VT_DISPATCH, [](VARIANT& v) { v.pdispVal = nullptr; }), Reply::value,
       std::monostate{}},
      {"UNKNOWN that automates",
       of(VT_UNKNOWN,
          [&](VARIANT& v) {
            // The reply carries IUnknown, and the reader must find IDispatch through
            // QueryInterface. That takes a second reference, which has to be given back as well.
            host.AddRef();
            v.punkVal = &host;
          }),
       Reply::object,
       {}},
      {"DATE", of(VT_DATE, [](VARIANT& v) { v.date = 45000; }), Reply::refused, {}},
      {"ERROR", of(VT_ERROR, [](VARIANT& v) { v.scode = E_FAIL; }), Reply::refused, {}},
      {"ARRAY", of(VT_ARRAY | VT_I4, [](VARIANT& v) { v.parray = nullptr; }), Reply::refused, {}},
  };

  {
    // Lives in its own block, so that the wrapper and its reference are gone before the count is
    // checked.
    const auto object = std::make_shared<DispatchObject>(ComPtr<IDispatch>::share(&host));
    for (const Reply& reply : replies) {
      host.reply = reply.fill;
      if (reply.kind == Reply::refused) {
        EXPECT_THROW(object->get("value"), automation::Error) << reply.label;
        continue;
      }
      Value value;
      try {
        value = object->get("value");
      } catch (const automation::Error& error) {
        // A reply that is refused by mistake is reported and the loop goes on, so one run shows
        // every kind that fails.
        ADD_FAILURE() << reply.label << ": " << error.what();
        continue;
      }
      if (reply.kind == Reply::object) {
        const auto* held = std::get_if<automation::ObjectPtr>(&value);
        // ASSERT, not EXPECT: the next line follows the pointer.
        ASSERT_TRUE(held && *held) << reply.label;
        // Identity is what matters: the wrapper must hold the very pointer the host replied with.
        EXPECT_EQ(static_cast<DispatchObject&>(**held).dispatch(), &host) << reply.label;
      } else {
        EXPECT_EQ(value, reply.expected) << reply.label;
      }
    }
  }
  // Covers all rows together, so a leak in one reply and a release too many in another could
  // cancel out.
  EXPECT_EQ(host.references, 1u) << "a reference was not given back";
}

TEST(ComValues, ArgumentsReachInvokeAsTheirVariantKinds) {
  ScriptedHost host;
  {
    const auto object = std::make_shared<DispatchObject>(ComPtr<IDispatch>::share(&host));
    // One argument of each kind, with the wrapper of the host itself as the last. Reading them
    // back in this order depends on the reversal in Invoke.
    object->call("m", {std::monostate{}, true, 2.5, std::string("Ch\xE1\xBB\xAF \xF0\x9F\x98\x80"),
                       automation::ObjectPtr(object)});
    ASSERT_EQ(host.received.size(), 5u);
    // The empty value travels as VT_ERROR with DISP_E_PARAMNOTFOUND, which is how Automation marks
    // an optional argument that was left out. VT_EMPTY would instead be a value that was given.
    VARIANT& left_out = host.received[0]->get();
    EXPECT_EQ(left_out.vt, VT_ERROR);
    EXPECT_EQ(left_out.scode, DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(host.received[1]->get().vt, VT_BOOL);
    // VARIANT_TRUE is -1, so a plain C++ true stored as 1 would fail here.
    EXPECT_EQ(host.received[1]->get().boolVal, VARIANT_TRUE);
    EXPECT_EQ(host.received[2]->get().vt, VT_R8);
    EXPECT_EQ(host.received[2]->get().dblVal, 2.5);
    // The next line reads bstrVal, which has a meaning for this tag alone, so another kind must
    // stop the test.
    ASSERT_EQ(host.received[3]->get().vt, VT_BSTR);
    EXPECT_EQ(std::wstring(host.received[3]->get().bstrVal), L"Ch\u1eef \U0001F600");
    EXPECT_EQ(host.received[4]->get().vt, VT_DISPATCH);
    EXPECT_EQ(host.received[4]->get().pdispVal, &host);

    // Only objects of this host can be handed to it.
    struct Foreign final : automation::Object {
      // The overrides just complete the class. The call below must be refused for the object's
      // type.
      Value get_once(std::string_view) override { return {}; }
      Value call_once(std::string_view, const std::vector<Value>&) override { return {}; }
    };
    EXPECT_THROW(object->call("m", {automation::ObjectPtr(std::make_shared<Foreign>())}),
                 automation::Error);
    // The copied object argument still holds a reference on the host. It has to go before the
    // count is compared with 1.
    host.received.clear();
  }
  EXPECT_EQ(host.references, 1u) << "a reference was not given back";
}

}  // namespace
