// The portable halves of the Windows backend: the texts of failed calls, and
// which of them a busy server made without running them. The conversion to and
// from COM's UTF-16 is held to the table of tests/text/utf8_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>

#include "automation/com/com_failure.h"

namespace {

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

TEST(ComServerGone, ACrashedQuitOrDisconnectedServerIsGoneAndNothingElse) {
  using automation::com::is_server_gone;
  for (const std::uint32_t gone : {0x80010007u, 0x80010012u, 0x80010108u, 0x800401FDu, 0x800706BAu,
                                   0x800706BEu, 0x800706BFu}) {
    EXPECT_TRUE(is_server_gone(gone)) << automation::com::hresult_text(gone);
  }
  // Busy, a failure of the server that still answers, the member's own
  // exception, a cancelled call.
  for (const std::uint32_t answering : {0x80010001u, 0x8001010Au, 0x80010105u, 0x80020009u,
                                        0x80020006u, 0x8001011Fu, 0x80004005u, 0x00000000u}) {
    EXPECT_FALSE(is_server_gone(answering)) << automation::com::hresult_text(answering);
  }
}

}  // namespace
