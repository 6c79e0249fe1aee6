// The portable halves of the Windows backend: text conversion to and from
// COM's UTF-16, the texts of failed calls, and which of them a busy server
// made without running them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "automation/com/com_failure.h"
#include "automation/com/utf16.h"

namespace {

using automation::utf16::from_utf8;
using automation::utf16::to_utf8;

struct TextCase {
  const char* label;
  std::string utf8;
  std::u16string utf16;
};

class Utf16RoundTrip : public testing::TestWithParam<TextCase> {};

TEST_P(Utf16RoundTrip, ConvertsBothWaysWithoutLoss) {
  const TextCase& c = GetParam();
  EXPECT_EQ(from_utf8<char16_t>(c.utf8), c.utf16);
  EXPECT_EQ(to_utf8(std::u16string_view(c.utf16)), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16RoundTrip,
    testing::Values(
        TextCase{"empty", "", u""}, TextCase{"ascii", "Name|C:\\a.ai", u"Name|C:\\a.ai"},
        TextCase{"nul_inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        TextCase{"vietnamese", "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t", u"Ti\u1EBFng Vi\u1EC7t"},
        TextCase{"bmp_edges", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF",
                 u"\u0080\u07FF\u0800\uFFFF"},
        TextCase{"astral", "\xF0\x9D\x84\x9E!", u"\xD834\xDD1E!"},
        TextCase{"last_code_point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        TextCase{"lone_high", "a\xED\xA0\x80z", u"a\xD800z"},
        TextCase{"lone_low", "\xED\xBF\xBF", u"\xDFFF"},
        TextCase{"high_at_end", "x\xED\xAF\xBF", u"x\xDBFF"},
        TextCase{"low_then_high_stay_lone", "\xED\xB0\x80\xED\xA0\x80", u"\xDC00\xD800"},
        TextCase{"high_then_astral", "\xED\xA0\x80\xF0\x9F\x98\x80", u"\xD800\xD83D\xDE00"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.label; });

TEST(Utf16FromUtf8, RefusesBytesThatAreNotUtf8) {
  for (const std::string bad :
       {"\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xF0\x80\x80\x80", "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80", "\xFF", "\xE1\x80", "\xF0\x9D\x84", "\xE1\x41\x80"}) {
    EXPECT_THROW(from_utf8<char16_t>(bad), automation::Error) << testing::PrintToString(bad);
  }
}

TEST(ComFailureText, NamesTheHresultInHexWithItsWellKnownName) {
  using automation::com::hresult_text;
  EXPECT_EQ(hresult_text(0x800706BA), "0x800706BA (RPC_S_SERVER_UNAVAILABLE)");
  EXPECT_EQ(hresult_text(0x800706BE), "0x800706BE (RPC_S_CALL_FAILED)");
  EXPECT_EQ(hresult_text(0x800401E3), "0x800401E3 (MK_E_UNAVAILABLE)");
  EXPECT_EQ(hresult_text(0x8004D00A), "0x8004D00A");
}

TEST(ComFailureText, TheHostsDescriptionIsTheWholeText) {
  EXPECT_EQ(automation::com::failure_text("Invoke", "DoJavaScript", 0x80020009,
                                          "ReferenceError: identifier 'x' undefined (line 3)",
                                          0x80004005),
            "ReferenceError: identifier 'x' undefined (line 3)");
}

TEST(ComFailureText, WithoutDescriptionNamesStepMemberAndCodes) {
  using automation::com::failure_text;
  EXPECT_EQ(failure_text("Invoke", "ActiveDocument", 0x800706BA),
            "Invoke of ActiveDocument failed: HRESULT 0x800706BA (RPC_S_SERVER_UNAVAILABLE)");
  EXPECT_EQ(failure_text("Invoke", "DoJavaScript", 0x80020009, "", 0x80004005),
            "Invoke of DoJavaScript failed: HRESULT 0x80020009 (DISP_E_EXCEPTION), exception "
            "code 0x80004005 (E_FAIL)");
}

TEST(ComBusyRefusal, OnlyTheTwoCodesOfABusyServerAreMadeAgain) {
  using automation::com::is_busy_refusal;
  EXPECT_TRUE(is_busy_refusal(0x80010001));  // RPC_E_CALL_REJECTED
  EXPECT_TRUE(is_busy_refusal(0x8001010A));  // RPC_E_SERVERCALL_RETRYLATER
  // The call may have run, or will never succeed: a server gone or failing,
  // a cancelled call, the member's own exception.
  for (const std::uint32_t ran_or_failed :
       {0x800706BAu, 0x800706BEu, 0x80010105u, 0x80010108u, 0x8001011Fu, 0x80020009u, 0x80004005u,
        0x80010002u, 0x8001010Bu, 0x00000000u}) {
    EXPECT_FALSE(is_busy_refusal(ran_or_failed)) << automation::com::hresult_text(ran_or_failed);
  }
}

}  // namespace
