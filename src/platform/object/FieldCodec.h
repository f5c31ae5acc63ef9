/*
 * Turns JSON values into typed C++ fields, with the codec chosen at compile time from the field's
 * type. Each codec has a `Label` that describes the kind of value and a `Read` that fills `out` or
 * throws through the context's `Fail`. Lists and described records call the codecs of what they
 * contain, while the context carries the file, object and field names for error lines. Object
 * references are the exception to filling at once: they are queued in the context and written
 * later, so their destination must stay at the same address until the queue has run.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/object/Asset.h"
#include "platform/object/AssetCache.h"
#include "platform/base/Math.h"
#include "platform/object/JsonNumber.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/object/TypeInfo.h"

namespace dw {

/// Names of an enumeration's values in files; specialise with a `Values()` list to allow names.
template <class E>
struct EnumNames {
  // An enumeration left at this default is read as a plain number of its underlying type; a name
  // in the file is then refused as not being a whole number.
  static constexpr bool kDefined = false;
};

/// Reads a plain record type that has a `Describe`.
template <class T>
concept DescribedRecord = requires(TypeBuilder<T>& b) { T::Describe(b); } && !std::is_base_of_v<Component, T>;

template <>
struct FieldCodec<bool> {
  static std::string Label() { return "bool"; }
  static void Read(const Json& v, bool& out, LoadContext& c) {
    if (!v.is_boolean()) c.Fail("expected true or false");
    out = v.get<bool>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string Label() { return "int"; }
  static void Read(const Json& v, T& out, LoadContext& c) { out = ReadJsonNumber<T>(v, c); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string Label() { return "float"; }
  static void Read(const Json& v, T& out, LoadContext& c) { out = ReadJsonNumber<T>(v, c); }
};

template <>
struct FieldCodec<std::string> {
  static std::string Label() { return "string"; }
  static void Read(const Json& v, std::string& out, LoadContext& c) {
    if (!v.is_string()) c.Fail("expected a string");
    out = v.get<std::string>();
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Label() { return TypeName(typeid(E)); }
  static void Read(const Json& v, E& out, LoadContext& c) {
    if constexpr (EnumNames<E>::kDefined) {
      if (v.is_string()) {
        for (const auto& [name, value] : EnumNames<E>::Values()) {
          if (v.get<std::string>() == name) {
            out = value;
            return;
          }
        }
        // `Fail` throws, so a string that matches no name never goes on to the number check below.
        c.Fail("unknown " + Label() + " '" + v.get<std::string>() + "'");
      }
      if (!v.is_number_integer()) c.Fail("expected a " + Label() + " name or number");
      const int64_t i = ReadJsonNumber<int64_t>(v, c);
      // A number must equal a listed value: with values 0, 1 and 2, the number 5 is refused
      // instead of being cast to an enumerator that does not exist.
      for (const auto& [name, value] : EnumNames<E>::Values()) {
        if (static_cast<int64_t>(value) == i) {
          out = value;
          return;
        }
      }
      c.Fail("no " + Label() + " has the number " + std::to_string(i));
    } else {
      std::underlying_type_t<E> raw{};
      FieldCodec<std::underlying_type_t<E>>::Read(v, raw, c);
      out = static_cast<E>(raw);
    }
  }
};

/// Reads a fixed-length array of numbers.
inline void ReadNumbers(const Json& v, float* out, size_t count, LoadContext& c) {
  // The length must match exactly, because `out` points at room for `count` floats and nothing
  // more.
  if (!v.is_array() || v.size() != count) c.Fail("expected an array of " + std::to_string(count) + " numbers");
  for (size_t i = 0; i < count; ++i) {
    if (!v[i].is_number()) c.Fail("expected an array of numbers");
    out[i] = ReadJsonNumber<float>(v[i], c);
  }
}

template <>
struct FieldCodec<Vec2> {
  static std::string Label() { return "Vec2"; }
  // Passing `&out.x` relies on the members being floats laid out one after the other; the Vec3 and
  // Quat codecs do the same with three.
  static void Read(const Json& v, Vec2& out, LoadContext& c) { ReadNumbers(v, &out.x, 2, c); }
};

template <>
struct FieldCodec<Vec3> {
  static std::string Label() { return "Vec3"; }
  static void Read(const Json& v, Vec3& out, LoadContext& c) {
    // A single number fills all three axes, so a scale of 2 reads as (2, 2, 2).
    if (v.is_number()) {
      float s = 0.0f;
      FieldCodec<float>::Read(v, s, c);
      out = Vec3(s);
      return;
    }
    ReadNumbers(v, &out.x, 3, c);
  }
};

template <>
struct FieldCodec<Quat> {
  static std::string Label() { return "rotation"; }
  /// Euler angles in degrees [x, y, z].
  static void Read(const Json& v, Quat& out, LoadContext& c) {
    Vec3 degrees(0.0f);
    ReadNumbers(v, &degrees.x, 3, c);
    out = math::Euler(degrees);
  }
};

template <>
struct FieldCodec<Color> {
  static std::string Label() { return "Color"; }
  /// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
  static void Read(const Json& v, Color& out, LoadContext& c) {
    if (v.is_string()) {
      const std::string text = v.get<std::string>();
      // Checking length, leading '#' and digits first means `std::stoi` below meets only pairs of
      // hex digits and has no reason to throw.
      const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                           text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
      if (!shapeOk) c.Fail("expected a colour like \"#ff8800\"");
      // Takes two hex digits starting at `at`. For "#ff8800", channel(1) is 255/255 = 1,
      // channel(3) is 136/255 or about 0.53, and channel(5) is 0; with only 7 characters, alpha
      // becomes 1.
      auto channel = [&](size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
      out = Color{channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
      return;
    }
    // Starting from ones gives a three-number colour full alpha, and lets the range check run over
    // four values in both cases.
    float values[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The 3-or-4 rule has to be enforced here, since `ReadNumbers` is handed the list's own size
    // and would accept it whatever it was, past the end of `values`.
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) c.Fail("expected [r, g, b] or [r, g, b, a]");
    ReadNumbers(v, values, v.size(), c);
    for (float channel : values) {
      if (channel < 0.0f || channel > 1.0f) c.Fail("colour channels must lie in 0..1");
    }
    out = Color{values[0], values[1], values[2], values[3]};
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static std::string Label() { return "list of " + FieldCodec<E>::Label(); }
  static void Read(const Json& v, std::vector<E>& out, LoadContext& c) {
    if (!v.is_array()) c.Fail("expected a list");
    // Read in place: references resolve later into these very elements
    out.clear();
    // Sized once, before any element is read: growing the list step by step would move the
    // elements and leave queued references pointing at freed memory.
    out.resize(v.size());
    // Lists can nest, so the outer list's identity is kept and put back when this one is done.
    const void* savedList = c.list;
    const int savedRead = c.listRead;
    c.list = &out;
    // Counts the reads of this list by its address. If a template fills it (count 1) and an
    // override reads it again (count 2), references queued with 1 see the mismatch and skip their
    // write into elements that are gone.
    c.listRead = c.listReads ? ++(*c.listReads)[&out] : 0;
    // Restoring in a destructor covers the throwing path too, when an element refuses its value.
    struct Restore {
      LoadContext& context;
      const void* list;
      int read;
      ~Restore() {
        context.list = list;
        context.listRead = read;
      }
    } restore{c, savedList, savedRead};
    for (size_t i = 0; i < v.size(); ++i) {
      FieldScope scope(c, i);
      // `std::vector<bool>` packs its elements and cannot hand out a `bool&`, so the value goes
      // through a local.
      if constexpr (std::is_same_v<E, bool>) {
        bool value = false;
        FieldCodec<bool>::Read(v[i], value, c);
        out[i] = value;
      } else {
        FieldCodec<E>::Read(v[i], out[i], c);
      }
    }
  }
};

/// Resolves a reference path to an object or component after every object of the file exists.
template <class T>
struct FieldCodec<Ref<T>> {
  static std::string Label() { return "reference to " + TypeName(typeid(T)); }
  static void Read(const Json& v, Ref<T>& out, LoadContext& c) {
    out.Reset();
    if (v.is_null()) return;
    if (!v.is_string()) c.Fail("expected an object path or null");
    if (!c.findObject || c.deferred == nullptr) c.Fail("references to scene objects are not allowed here");
    // A copy, because `c` moves on to other fields before the queued work runs; the error line
    // must still name this field, and the list and read number must be those of now.
    LoadContext where = c;
    where.deferred = nullptr;
    // Holds the field by reference, so the object or list element containing it must outlive the
    // queue and not move.
    c.deferred->push_back([&out, path = v.get<std::string>(), where] {
      // An element of a list that was read again since no longer exists
      if (where.list != nullptr && where.listReads != nullptr && (*where.listReads)[where.list] != where.listRead) return;
      SceneObject* object = where.findObject(path);
      if (object == nullptr) where.Fail("broken reference: no object at path '" + path + "'");
      // A reference to an object takes what the path found; for another type, that object must
      // carry a component of the type, or the file is refused.
      if constexpr (std::is_same_v<T, SceneObject>) {
        out = Ref<T>(object);
      } else {
        T* found = object->GetComponent<T>();
        if (found == nullptr) {
          where.Fail("broken reference: object '" + path + "' has no " + TypeName(typeid(T)));
        }
        out = Ref<T>(found);
      }
    });
  }
};

/// Loads a shared asset named by its path under the assets folder.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static std::string Label() { return "asset " + TypeName(typeid(T)); }
  static void Read(const Json& v, std::shared_ptr<T>& out, LoadContext& c) {
    out.reset();
    if (v.is_null()) return;
    if (!v.is_string()) c.Fail("expected an asset path or null");
    if (c.assets == nullptr) c.Fail("assets cannot be named here");
    // Loaded during this call, unlike object references, so a failure surfaces while the field is
    // being read.
    out = c.assets->Load<T>(v.get<std::string>(), c);
  }
};

template <DescribedRecord T>
struct FieldCodec<T> {
  static std::string Label() { return DescribeType<T>().name; }
  // A record's fields are read by its own description, which is how records nest inside lists and
  // components.
  static void Read(const Json& v, T& out, LoadContext& c) { DescribeType<T>().ReadFields(&out, v, c); }
};

}  // namespace dw
