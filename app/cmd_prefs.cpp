// `vantor prefs`: inspect and repair the preference store, and turn text into
// the enciphered record form and back (password from $VANTOR_PREFS_PASSWORD).
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "vantor/Game/Preferences/PrefDatasView.h"

namespace {

using engine::PrefStore;

int Fail(const std::string& what, const std::string& reason) {
  std::fprintf(stderr, "vantor prefs %s: %s\n", what.c_str(), reason.c_str());
  return 1;
}

std::string ReadStdin() {
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

std::string TypeName(const PrefStore::Value& v) {
  return v.index() == 0 ? "int" : v.index() == 1 ? "float" : "string";
}

std::string ValueText(const PrefStore::Value& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return engine::FloatToText(*f);
  return std::get<std::string>(v);
}

bool ParseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// Finite only: a NaN cannot be stored, and neither it nor an infinity is a setting.
bool ParseFloat(const std::string& s, float& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

// How long a command waits for another program (the game) to free the store.
constexpr int kBusyTimeoutMs = 2000;

int Cipher(bool encrypt) {
  Vantor::Game::Preferences::PrefDatasView codec;
  std::string in = ReadStdin();
  try {
    if (encrypt) {
      std::string out = codec.Encrypt(in);
      std::fwrite(out.data(), 1, out.size(), stdout);
      std::fputc('\n', stdout);
    } else {
      while (!in.empty() && (in.back() == '\n' || in.back() == '\r' || in.back() == ' ')) in.pop_back();
      std::string out = codec.Decrypt(in);
      // Stored documents are ASCII; anything else means another password
      // (the padding byte alone catches that only most of the time).
      for (unsigned char c : out)
        if (c >= 0x7f || (c < 0x20 && c != '\n' && c != '\r' && c != '\t'))
          return Fail("decrypt", "the deciphered data is not text (written with another password?)");
      std::fwrite(out.data(), 1, out.size(), stdout);
    }
  } catch (const std::exception& e) {
    return Fail(encrypt ? "encrypt" : "decrypt", e.what());
  }
  return 0;
}

struct PrefsArgs {
  std::string verb;
  std::string key, value, type, db;
};

int Prefs(const PrefsArgs& a) {
  const std::string& verb = a.verb;
  if (verb == "encrypt" || verb == "decrypt") return Cipher(verb == "encrypt");

  const std::string path = a.db.empty() ? engine::PlayerPrefs::DefaultPath() : a.db;
  if (path.empty()) return Fail(verb, "no store path (set VANTOR_PREFS_DB or HOME)");
  const bool reading = verb == "list" || verb == "get";
  std::error_code ec;
  if (reading && !std::filesystem::exists(path, ec)) {
    if (verb == "list") return 0;
    return Fail(verb, "no such key: " + a.key);
  }
  // The store logs its own faults; this command reports them as its one line.
  engine::LogCapture quiet;
  engine::PrefStoreOptions options;
  options.busyTimeoutMs = kBusyTimeoutMs;
  options.readOnly = reading;  // list and get never write
  options.syncEveryWrite = true;  // a change is done when it would survive a power loss
  auto store = PrefStore::Open(path, options);
  if (!store->IsPersistent()) return Fail(verb, "cannot use the store " + path + ": " + store->failure());
  for (const std::string& w : quiet.Texts(engine::LogLevel::Warning))
    std::fprintf(stderr, "vantor prefs %s: %s\n", verb.c_str(), w.c_str());
  // Exit status 0 exactly when the change is in the file, synced.
  auto written = [&](bool ok) {
    if (ok) {
      store->Flush();  // folds the log into the file; the change is durable already
      return 0;
    }
    if (store->writeBusy()) return Fail(verb, "store is in use (" + path + ")");
    return Fail(verb, "the change could not be written: " + store->writeError());
  };

  if (verb == "list") {
    for (auto& [key, value] : store->All())
      std::printf("%s\t%s\t%s\n", key.c_str(), TypeName(value).c_str(), ValueText(value).c_str());
    return 0;
  }
  if (verb == "get") {
    const PrefStore::Value* v = store->Find(a.key);
    if (!v) return Fail(verb, "no such key: " + a.key);
    std::printf("%s\n", ValueText(*v).c_str());
    return 0;
  }
  if (verb == "delete") {
    if (!store->HasKey(a.key)) return Fail(verb, "no such key: " + a.key);
    return written(store->DeleteKey(a.key));
  }
  if (verb == "set") {
    const std::string& key = a.key;
    const std::string& text = a.value;
    std::string type = a.type;
    if (type.empty()) {
      // An existing key keeps its type; a new one takes the narrowest that reads the text.
      int i;
      float f;
      if (const PrefStore::Value* old = store->Find(key))
        type = TypeName(*old);
      else
        type = ParseInt(text, i) ? "int" : ParseFloat(text, f) ? "float" : "string";
    }
    if (type == "int") {
      int i;
      if (!ParseInt(text, i)) return Fail(verb, "'" + text + "' is not an int");
      return written(store->SetInt(key, i));
    } else if (type == "float") {
      float f;
      if (!ParseFloat(text, f)) return Fail(verb, "'" + text + "' is not a finite float");
      return written(store->SetFloat(key, f));
    } else if (type == "string") {
      return written(store->SetString(key, text));
    }
    return Fail(verb, "unknown type '" + type + "' (int, float or string)");
  }
  return Fail(verb, "unknown action (list, get, set, delete, encrypt, decrypt)");
}

const bool kPrefs = app::AddCommand(
    {"prefs", "inspect and repair the preference store; encipher and decipher records", [](CLI::App& cmd) {
       auto a = std::make_shared<PrefsArgs>();
       cmd.require_subcommand(1);
       auto verb = [&](const char* name, const char* what) {
         CLI::App* v = cmd.add_subcommand(name, what);
         v->callback([a, v] { a->verb = v->get_name(); });
         return v;
       };
       auto store = [&](CLI::App* v) {
         v->add_option("--db", a->db,
                       "the store's file (default: $VANTOR_PREFS_DB or the user's data folder)");
         return v;
       };
       auto key = [&](CLI::App* v) {
         v->add_option("KEY", a->key, "the key")->required();
         return v;
       };
       store(verb("list", "print every key, its type and value"));
       key(store(verb("get", "print the value of KEY")));
       CLI::App* set = key(store(verb("set", "set KEY to VALUE; an existing key keeps its type")));
       set->add_option("VALUE", a->value, "the value")->required();
       set->add_option("--type", a->type,
                       "the value's type (default: the key's, or the narrowest that reads)")
           ->check(CLI::IsMember({"int", "float", "string"}));
       key(store(verb("delete", "remove KEY")));
       verb("encrypt", "encipher standard input into the record form (password: $VANTOR_PREFS_PASSWORD)");
       verb("decrypt", "decipher a record from standard input");
       return [a] { return Prefs(*a); };
     }});

}  // namespace
