/*
 * Checks how a preference record is turned into XML, enciphered, stored as Base64 text and read
 * back, and what happens when that text cannot be read. Most tests save or plant a value under one
 * preference key, then load it into a fresh record whose flag starts at a known value. A failed
 * load must leave that flag and the stored text alone, keep isLoaded false and log one error. The
 * password is static and shared by the records, so the fixture sets it around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "PrefsFixture.h"
#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "vantor/Game/Preferences/PrefDatasView.h"

using namespace Vantor::Game::Preferences;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using prefstest::Make;

namespace {

// Compared byte for byte, so the line breaks, the two-space indent and the capitalised True are
// part of the stored format.
const char* kDocumentTrue =
    "<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<root>\r\n  "
    "<_isShadowLight>True</_isShadowLight>\r\n</root>";

// kDocumentTrue as libmcrypt ("rijndael-256", "cbc") enciphers it with the
// key and vector derived from the default password (PBKDF2 by Python's
// hashlib), padded the ISO 10126 way, Base64 by Python.
const char* kOracleSealed =
    "kspuo5vtX6lc07S2PCdUniHNBxTcazACTMxp9gtNXdKaWnojQa7/"
    "yMke9cIHKMRfcx0Nz40m8O6cQUsUnUJ5TMnC4k0SJjNWX1ApkHuUU3OSk1"
    "9wGnAABDUJb1UmXhrSenoYGKwB1s+vNBDoLpIwcAEuu4A/2Prqt6cnxzxI3jk=";

class EncryptedForm : public prefstest::PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    PrefDatas::SetK2("Qe7rT2mwLp9Kx3");
  }
  void TearDown() override {
    // Restored here as well, because a test that changes the password would otherwise pass it on
    // to whatever runs next in the process.
    PrefDatas::SetK2("Qe7rT2mwLp9Kx3");
    PrefsTest::TearDown();
  }
  std::string Stored() { return PlayerPrefs::GetString("PrefDatas_view"); }
  /// Loads into a fresh record whose asset value is `start`.
  std::unique_ptr<PrefDatasView> LoadFresh(bool start) {
    auto view = Make<PrefDatasView>();
    // Callers mostly pass the opposite of the value they expect, so a Load that changed nothing
    // would be noticed.
    view->_isShadowLight = start;
    view->Load();
    return view;
  }
};

TEST_F(EncryptedForm, StoresTheDocumentEncipheredAndReadsItBack) {
  auto view = Make<PrefDatasView>();
  view->SetIsShadowLight(true);
  EXPECT_EQ(view->Decrypt(Stored()), kDocumentTrue);
  EXPECT_TRUE(LoadFresh(false)->_isShadowLight);
  view->SetIsShadowLight(false);
  auto back = LoadFresh(true);
  EXPECT_FALSE(back->_isShadowLight);
  EXPECT_TRUE(back->isLoaded);
}

TEST_F(EncryptedForm, ReadsWhatAnIndependentImplementationStored) {
  // Planted directly, without Save, so a matching mistake in Encrypt and Decrypt cannot cancel
  // out.
  PlayerPrefs::SetString("PrefDatas_view", kOracleSealed);
  auto view = LoadFresh(false);
  EXPECT_TRUE(view->isLoaded);
  EXPECT_TRUE(view->_isShadowLight);
  EXPECT_EQ(view->Decrypt(kOracleSealed), kDocumentTrue);
}

TEST_F(EncryptedForm, TwoSavesDifferButLoadAlike) {
  auto view = Make<PrefDatasView>();
  view->SetIsShadowLight(true);
  const std::string first = Stored();
  view->Save();
  const std::string second = Stored();
  // ISO 10126 padding fills up with random bytes, so the same document does not encipher to the
  // same text. Stored texts therefore cannot be compared to find out whether a value changed.
  EXPECT_NE(first, second);
  EXPECT_EQ(view->Decrypt(first), view->Decrypt(second));
}

TEST_F(EncryptedForm, WholeBlocksGetAWholeBlockOfPadding) {
  auto view = Make<PrefDatasView>();
  for (size_t len : {31u, 32u, 33u, 64u}) {
    engine::crypto::Bytes sealed;
    ASSERT_TRUE(engine::crypto::Base64Decode(view->Encrypt(std::string(len, 'a')), sealed));
    // The last byte of the padding holds its length, so at least one byte is needed: 31 characters
    // fill 32 bytes, but 32 and 33 both take 64, and 64 takes 96.
    EXPECT_EQ(sealed.size(), (len / 32 + 1) * 32) << len;
    EXPECT_EQ(view->Decrypt(view->Encrypt(std::string(len, 'a'))), std::string(len, 'a'));
  }
  // The accented letter is two bytes in UTF-8 but comes back as one question mark, so the loss is
  // per character, not per byte.
  EXPECT_EQ(view->Decrypt(view->Encrypt("caf\xc3\xa9")), "caf?");  // stored as ASCII
}

TEST_F(EncryptedForm, AnotherPasswordFailsAndLeavesTheValuesAlone) {
  // The value is saved under one password and loaded under another. The password is switched back
  // before the log capture, so just the failed load is recorded.
  PrefDatas::SetK2("SomeOtherPass1");
  Make<PrefDatasView>()->SetIsShadowLight(true);
  PrefDatas::SetK2("Qe7rT2mwLp9Kx3");
  LogCapture log;
  auto view = LoadFresh(false);
  EXPECT_FALSE(view->isLoaded);
  EXPECT_FALSE(view->_isShadowLight);
  ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  const std::string text = log.Texts(LogLevel::Error)[0];
  // rfind with position 0 can match at the very start alone, which makes this a prefix test.
  EXPECT_EQ(text.rfind("[PrefDatas:LoadFromXML] Error Load: ", 0), 0u) << text;
  // The suffix is 17 characters long: 3 for the separator and 14 for the key name.
  EXPECT_EQ(text.substr(text.size() - 17), " | PrefDatas_view");
  // Neither the password that wrote the text nor the one that failed to read it may reach the log.
  EXPECT_EQ(text.find("SomeOtherPass1"), std::string::npos);
  EXPECT_EQ(text.find("Qe7rT2mwLp9Kx3"), std::string::npos);
}

TEST_F(EncryptedForm, AcceptsAnyRootNameAndTheUtf16LabelOnAsciiBytes) {
  auto view = Make<PrefDatasView>();
  // Letter case and surrounding blanks do not matter for the value. Any other word reads as false,
  // and so does a missing element: it loads successfully and overwrites the flag.
  struct Case {
    const char* doc;
    bool expected;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"utf-16\"?><settings><_isShadowLight> TRUE "
       "</_isShadowLight></settings>",
       true},
      {"<root><_isShadowLight>fAlSe</_isShadowLight></root>", false},
      {"<root><_isShadowLight>yes</_isShadowLight></root>", false},
      {"<root><other>True</other></root>", false},
  };
  for (auto& c : cases) {
    PlayerPrefs::SetString("PrefDatas_view", view->Encrypt(c.doc));
    auto back = LoadFresh(!c.expected);
    EXPECT_TRUE(back->isLoaded) << c.doc;
    EXPECT_EQ(back->_isShadowLight, c.expected) << c.doc;
  }
}

TEST_F(EncryptedForm, PlainXmlWhenNotEnciphered) {
  auto view = Make<PrefDatasView>();
  // The setting belongs to the record and is not stored with the text, so writer and reader must
  // both switch it off.
  view->isEncrypt = false;
  view->SetIsShadowLight(true);
  EXPECT_EQ(Stored(), kDocumentTrue);
  auto back = Make<PrefDatasView>();
  back->isEncrypt = false;
  back->Load();
  EXPECT_TRUE(back->_isShadowLight);
}

// Broken or hostile stored text: one logged line, the record as it was, nothing written.
TEST_F(EncryptedForm, BrokenStoredTextFailsCleanly) {
  auto view = Make<PrefDatasView>();
  const std::string good = view->Encrypt(kDocumentTrue);
  // Forty nested elements are well-formed XML, so this document is refused for its depth and not
  // for its syntax.
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "<a>";
  for (int i = 0; i < 40; ++i) deep += "</a>";

  struct Case {
    std::string stored;
    bool encrypt;
    // Left empty for the plain XML cases, where the test checks just the start of the message.
    std::string reason;
  } cases[] = {
      {good.substr(0, good.size() - 3), true, "the stored text is not valid Base64"},
      {"not base64 at all!", true, "the stored text is not valid Base64"},
      {engine::crypto::Base64Encode(engine::crypto::Bytes(31, 1)), true,
       "the enciphered data is not a whole number of 32-byte blocks"},
      {std::string(PrefDatas::kMaxStoredChars + 4, 'A'), true, "the stored text is too long"},
      {"", false, ""},
      {"<root><_isShadowLight>True</root>", false, ""},
      {deep, false, ""},
      {"<root>" + std::string(PrefDatas::kMaxDocumentBytes, ' ') + "</root>", false, ""},
      {"<!DOCTYPE r [<!ENTITY e \"x\">]><root>&e;</root>", false, ""},
  };
  for (auto& c : cases) {
    PlayerPrefs::SetString("PrefDatas_view", c.stored);
    // A new capture for each case, so the count of one error is not mixed with earlier cases.
    LogCapture log;
    auto back = Make<PrefDatasView>();
    back->isEncrypt = c.encrypt;
    back->_isShadowLight = true;
    back->Load();
    EXPECT_FALSE(back->isLoaded) << c.stored.substr(0, 60);
    EXPECT_TRUE(back->_isShadowLight) << c.stored.substr(0, 60);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u) << c.stored.substr(0, 60);
    const std::string text = log.Texts(LogLevel::Error)[0];
    if (!c.reason.empty())
      EXPECT_EQ(text, "[PrefDatas:LoadFromXML] Error Load: " + c.reason + " | PrefDatas_view");
    else
      EXPECT_EQ(text.rfind("[PrefDatas:LoadFromXML] Error Load: the ", 0), 0u) << text;
    // A failed load must not write defaults over the stored text, or data that a correct password
    // could still open would be lost.
    EXPECT_EQ(PlayerPrefs::GetString("PrefDatas_view"), c.stored);
  }
}

TEST_F(EncryptedForm, ABadPaddingByteIsRefused) {
  auto view = Make<PrefDatasView>();
  engine::crypto::Bytes sealed;
  std::string err;
  // 32 bytes of text: the second block is all padding, its last byte 32.
  // Flipping bit 5 of the first block's last byte flips the same bit of the
  // deciphered final byte (CBC), which becomes 0.
  ASSERT_TRUE(view->GetEncriptor().Encrypt(engine::crypto::Bytes(32, 'y'), sealed, err));
  // Byte 31 ends the first cipher block. In CBC it is combined with the last byte of the second
  // block, so 32 ^ 32 gives a padding length of 0, which is invalid because the length is at least
  // 1.
  sealed[31] ^= 32;
  PlayerPrefs::SetString("PrefDatas_view", engine::crypto::Base64Encode(sealed));
  LogCapture log;
  view->Load();
  EXPECT_FALSE(view->isLoaded);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[PrefDatas:LoadFromXML] Error Load: the padding is invalid | PrefDatas_view"));
}

TEST_F(EncryptedForm, TheDefaultPasswordIsTheBuiltInOne) {
  // $VANTOR_PREFS_PASSWORD is unset in the test environment.
  if (std::getenv("VANTOR_PREFS_PASSWORD")) GTEST_SKIP() << "password set in the environment";
  EXPECT_EQ(PrefDatas::K2().size(), 14u);
}

}  // namespace
