#pragma once
// Writes an answer's JSON text straight from the typed records, byte for byte what
// nlohmann's dump of the same tree gives (compact, keys in byte order, numbers through the
// same shortest-digit routine, non-finite numbers as null): the menu editor's answers are
// written on every keystroke, and building a tree only to print it cost most of the time.
//
// Callers write an object's keys in byte order themselves (nlohmann's objects are sorted
// maps); sortedCodeOrder() gives the catalog's codes in that order.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "operations.hpp"

namespace pradelo::engine::api {

class JsonWriter {
public:
    JsonWriter() { out_.reserve(4096); }
    // The text written so far.
    std::string text() const { return {out_.data(), out_.size()}; }

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's key; the value follows with any of the value calls.
    void key(std::string_view name);

    void null();
    void boolean(bool value);
    void number(double value);  // null when not finite
    void number(const std::optional<double>& value) { value ? number(*value) : null(); }
    void string(std::string_view value);
    void json(const Json& value);  // an existing tree, for the rare part not written directly

    // "key": value, for the common cases.
    void member(std::string_view name, double value) { key(name), number(value); }
    void member(std::string_view name, const std::optional<double>& value) { key(name), number(value); }
    void member(std::string_view name, std::string_view value) { key(name), string(value); }
    void member(std::string_view name, const char* value) { key(name), string(value); }
    void member(std::string_view name, bool value) { key(name), boolean(value); }
    // Only when present (the fields written "when …").
    void optionalMember(std::string_view name, const std::optional<double>& value) {
        if (value) member(name, *value);
    }
    template <class Texts>
    void textArray(const Texts& texts) {
        beginArray();
        for (const auto& value : texts) string(value);
        endArray();
    }

private:
    void separate();
    void quoted(std::string_view value);

    void put(char c) { out_.push_back(c); }
    void put(std::string_view text) { out_.insert(out_.end(), text.begin(), text.end()); }

    // A vector rather than a string: WebAssembly's prebuilt library keeps std::string's
    // members out of line, a call per character; the vector's are inlined here.
    std::vector<char> out_;
    // One flag per open object or array: whether a value was already written in it.
    std::vector<bool> written_;
    bool afterKey_ = false;
};

// Catalog positions ordered by code bytes, the order nlohmann prints a code map in.
std::span<const std::size_t> sortedCodeOrder();

}  // namespace pradelo::engine::api
