#pragma once
// The base of the preference records: a store key, a load, a save, a loaded
// flag, and the encrypted XML form (an XML document, enciphered with
// Rijndael-256 CBC, Base64-encoded, stored as one string under Key()).
#include <functional>
#include <string>

#include "engine/core/Asset.h"
#include "engine/crypto/Rijndael256Cbc.h"
#include "engine/xml/XmlNode.h"

namespace Vantor::Game::Preferences {

class PrefDatas : public engine::Asset {
 public:
  /// The cipher password: $VANTOR_PREFS_PASSWORD when set, else the built-in
  /// default. Never logged.
  static const std::string& K2();
  /// Replaces the password for this process (tools and tests).
  static void SetK2(std::string password);

  bool isLoaded = false;  ///< values read from the store in this launch
  bool isEncrypt = true;  ///< the XML form is enciphered (else stored as plain XML)

  virtual std::string Key() const = 0;
  virtual void Save() = 0;
  virtual void Load() = 0;

  /// Builds a "root" element, lets `saved` add the children, and stores the
  /// (enciphered) document under Key(). Failures are logged; the stored value
  /// then stays as it was.
  void SaveToXML(const std::function<void(engine::XmlNode& root)>& saved);
  /// Reads the value under Key(), deciphers and parses it and hands the root
  /// element (of any name) to `loaded`; sets isLoaded on success. Failures
  /// are logged and leave isLoaded false.
  void LoadFromXML(const std::function<void(const engine::XmlNode& root)>& loaded);

  /// ASCII bytes of `val`, enciphered, as Base64. Throws std::runtime_error
  /// on failure (SaveToXML catches it).
  std::string Encrypt(const std::string& val);
  /// The reverse of Encrypt. Throws std::runtime_error for text that is not
  /// Base64, a wrong length or a bad padding (LoadFromXML catches it). The
  /// message never holds the password or deciphered text.
  std::string Decrypt(const std::string& val);
  /// A new cipher with the key and vector derived from K2() (derived anew at every call).
  engine::crypto::Rijndael256Cbc GetEncriptor();

  /// Bounds on what is read back: stored text and the XML inside it.
  static constexpr size_t kMaxStoredChars = 256 * 1024;
  static constexpr size_t kMaxDocumentBytes = 64 * 1024;
  static constexpr size_t kMaxDepth = 16;
};

}  // namespace Vantor::Game::Preferences
