// Engine values: reference-counted dictionary, array, string, integer, float and boolean, as the
// native bridge hands them to game callbacks. Containers retain their elements.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// Lets containers mix value types; the virtual destructor inherited from Object makes dynamic_cast
// usable to tell them apart.
class Value : public Object {};

// The text cannot be changed after construction, so one String can be shared between containers.
class String : public Value {
 public:
  static String* create(std::string text) { return makeAutoreleased<String>(std::move(text)); }
  explicit String(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class Integer : public Value {
 public:
  static Integer* create(int64_t v) { return makeAutoreleased<Integer>(v); }
  explicit Integer(int64_t v) : value_(v) {}
  int64_t value() const { return value_; }

 private:
  int64_t value_;
};

class Float : public Value {
 public:
  static Float* create(double v) { return makeAutoreleased<Float>(v); }
  explicit Float(double v) : value_(v) {}
  double value() const { return value_; }

 private:
  double value_;
};

class Boolean : public Value {
 public:
  static Boolean* create(bool v) { return makeAutoreleased<Boolean>(v); }
  explicit Boolean(bool v) : value_(v) {}
  bool value() const { return value_; }

 private:
  bool value_;
};

class Array : public Value {
 public:
  // The capacity only reserves memory: create(8) still has a count of 0.
  static Array* create(std::size_t capacity = 0) { return makeAutoreleased<Array>(capacity); }
  explicit Array(std::size_t capacity = 0) { items_.reserve(capacity); }
  // The Ref retains the value, so an autoreleased one outlives the pool's drain. A null is stored
  // and counted too.
  void add(Value* v) { items_.emplace_back(v); }
  std::size_t count() const { return items_.size(); }
  // Null means either an index past the end or a stored null; compare with count() to tell. The
  // pointer is not retained for the caller.
  Value* at(std::size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }
  const std::vector<Ref<Value>>& items() const { return items_; }

 private:
  std::vector<Ref<Value>> items_;
};

class Dictionary : public Value {
 public:
  static Dictionary* create() { return makeAutoreleased<Dictionary>(); }
  // Replaces an existing entry, retaining the new value before releasing the old, so setting the
  // same value again does not destroy it. A null value still creates an entry.
  void set(const std::string& key, Value* v) { items_[key] = v; }
  // The value under the key, or null.
  Value* get(const std::string& key) const;
  std::size_t count() const { return items_.size(); }
  // Iterates in key order, not in order of insertion.
  const std::map<std::string, Ref<Value>>& items() const { return items_; }

 private:
  std::map<std::string, Ref<Value>> items_;
};

}  // namespace engine
