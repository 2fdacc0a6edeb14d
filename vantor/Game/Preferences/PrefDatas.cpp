/*
 * Turns a record into an XML document and back through one string in PlayerPrefs. Saving lets a
 * callback fill the document, writes it as text, enciphers it if isEncrypt is set and stores it;
 * loading takes the same steps in reverse. Both directions derive their cipher from the one shared
 * password, so stored text can be read only under the password it was written with.
 */
#include "vantor/Game/Preferences/PrefDatas.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Pbkdf2.h"
#include "engine/crypto/TextEncoding.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/xml/XmlDocument.h"

namespace Vantor::Game::Preferences {
namespace {

constexpr const char* kDefaultPassword = "Qe7rT2mwLp9Kx3";
constexpr int kIterations = 2;

// The environment is read once, at the first call, and an empty variable counts as unset. SetK2
// assigns through the returned reference, so ciphers made later use the new password.
std::string& Password() {
  static std::string password = [] {
    const char* env = std::getenv("VANTOR_PREFS_PASSWORD");
    return std::string(env && *env ? env : kDefaultPassword);
  }();
  return password;
}

const auto kReg = engine::Register<PrefDatas, engine::Asset>("PrefDatas")
                      .Field("isEncrypt", &PrefDatas::isEncrypt)
                      .Method("Save", &PrefDatas::Save)
                      .Method("Load", &PrefDatas::Load);

}  // namespace

const std::string& PrefDatas::K2() { return Password(); }
void PrefDatas::SetK2(std::string password) { Password() = std::move(password); }

// The derivation has no random part, so the same password gives the same key and vector each time;
// that is what lets Decrypt open text sealed in an earlier launch.
engine::crypto::Rijndael256Cbc PrefDatas::GetEncriptor() {
  using namespace engine::crypto;
  const std::string& k2 = K2();
  Bytes password(k2.begin(), k2.end());
  Bytes derived = Pbkdf2HmacSha1(password, Utf16LeBytes(k2), kIterations, 64);
  // The two fixed-size spans below cover bytes 0 to 31 and 32 to 63, so a shorter result would be
  // read past its end.
  if (derived.size() != 64) throw std::runtime_error("the key derivation failed");
  return Rijndael256Cbc(std::span<const uint8_t, 32>(derived.data(), 32),
                        std::span<const uint8_t, 32>(derived.data() + 32, 32));
}

std::string PrefDatas::Encrypt(const std::string& val) {
  using namespace engine::crypto;
  Bytes sealed;
  std::string error;
  if (!GetEncriptor().Encrypt(AsciiBytes(val), sealed, error)) throw std::runtime_error(error);
  return Base64Encode(sealed);
}

std::string PrefDatas::Decrypt(const std::string& val) {
  using namespace engine::crypto;
  // Checked before any decoding. Base64 turns 3 bytes into 4 characters, so the limit of 262,144
  // characters admits at most 196,608 enciphered bytes.
  if (val.size() > kMaxStoredChars) throw std::runtime_error("the stored text is too long");
  Bytes sealed, plain;
  if (!Base64Decode(val, sealed)) throw std::runtime_error("the stored text is not valid Base64");
  std::string error;
  if (!GetEncriptor().Decrypt(sealed, plain, error)) throw std::runtime_error(error);
  return Utf8Text(plain);
}

void PrefDatas::SaveToXML(const std::function<void(engine::XmlNode& root)>& saved) {
  try {
    engine::XmlDocument doc;
    // The label names the in-memory text form the document was first written
    // to; the stored bytes are ASCII, and readers ignore the label.
    auto decl = std::make_unique<engine::XmlNode>(engine::XmlNodeType::Declaration, "xml");
    decl->AppendAttribute("version", "1.0");
    decl->AppendAttribute("encoding", "utf-16");
    doc.node().Append(std::move(decl));
    engine::XmlNode& root = doc.SetDocumentElement("root");
    // An empty callback is allowed and leaves a bare root element to be stored.
    if (saved) saved(root);
    // Stored only as written: a value XML cannot hold is refused, not changed.
    if (std::string bad = doc.Unwritable(); !bad.empty()) throw std::runtime_error(bad);
    std::string text = doc.ToString();
    const std::string key = Key();
    if (isEncrypt) text = Encrypt(text);
    // The store is written last, after the callback, the check and the cipher have had their
    // chance to throw.
    engine::PlayerPrefs::SetString(key, text);
  } catch (const std::exception& e) {
    engine::Log::Error("[PrefDatas:SaveToXML] Error Save: " + std::string(e.what()) + " | " + Key());
  }
}

void PrefDatas::LoadFromXML(const std::function<void(const engine::XmlNode& root)>& loaded) {
  // Nothing ever stored (a first launch) is no failure and no news: the
  // record keeps its values and the next read looks again. Stored text that
  // does not load, even an empty one, is reported below.
  if (!engine::PlayerPrefs::HasKey(Key())) return;
  try {
    std::string text = engine::PlayerPrefs::GetString(Key());
    if (isEncrypt) text = Decrypt(text);
    engine::XmlParseLimits limits;
    limits.maxBytes = kMaxDocumentBytes;
    limits.maxDepth = kMaxDepth;
    limits.maxNodes = 1024;
    // Equal to the document limit, so a single value is bound no tighter than the whole text.
    limits.maxValueBytes = kMaxDocumentBytes;
    engine::XmlDocument doc;
    engine::XmlParseResult parsed = doc.Parse(text, limits);
    if (!parsed) throw std::runtime_error("the text is not XML: " + parsed.Describe());
    const engine::XmlNode* root = doc.DocumentElement();
    if (!root) throw std::runtime_error("the document has no root element");
    if (loaded) loaded(*root);
    // Reached only if the callback returned too. One that throws halfway skips this line, but the
    // fields it had already set stay changed.
    isLoaded = true;
  } catch (const std::exception& e) {
    engine::Log::Error("[PrefDatas:LoadFromXML] Error Load: " + std::string(e.what()) + " | " + Key());
  }
}

}  // namespace Vantor::Game::Preferences
