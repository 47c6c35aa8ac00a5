/*
 * Gives a vector of pairs the interface of a map with unique keys. Lookups go through position(),
 * which answers with a place in the vector, or size() for a miss. Additions look the key up, call
 * makeRoom(), append, and then call added(); erasing, copying and moving end in reindex(). The
 * index knows members by position and its owner by address, so members appended through the vector
 * base would be missing from it.
 */
#pragma once
// The object type of Value: members in insertion order (the writers keep it)
// in a vector, with a hash index of their positions once an object has more
// than a few members, so finding or adding a key costs the same at any size.
// Removal keeps the order and costs the object's size.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform::ordered {

// Also keeps the overloads apart: an iterator does not convert to a string_view, so erase(it)
// cannot be taken for erasing by key.
template <class K>
concept KeyLike = std::is_convertible_v<const std::remove_cvref_t<K>&, std::string_view>;

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class OrderedObject : public std::vector<std::pair<const Key, T>, Allocator> {
 public:
  using Container = std::vector<std::pair<const Key, T>, Allocator>;
  using key_type = Key;
  using mapped_type = T;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;
  using size_type = typename Container::size_type;
  using value_type = typename Container::value_type;
  // Transparent, so the JSON library looks keys up without making strings.
  using key_compare = std::equal_to<>;

  OrderedObject() = default;
  explicit OrderedObject(const Allocator& alloc) : Container(alloc) {}
  template <class It>
  OrderedObject(It first, It last, const Allocator& alloc = Allocator()) : Container(alloc) {
    // Through insert(), so a repeated key keeps its first value: a=1, a=2 ends as a=1.
    for (; first != last; ++first) insert(*first);
  }
  OrderedObject(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : Container(alloc) {
    for (const auto& member : init) insert(member);
  }
  // The index is built anew instead of copied, because its Hash and Equal point to the object that
  // owns them.
  OrderedObject(const OrderedObject& other) : Container(other) { reindex(); }
  OrderedObject(OrderedObject&& other) noexcept : Container(std::move(other)) {
    // The members have left `other`, so the positions in its index would point past its end.
    other.index_.reset();
    reindex();
  }
  OrderedObject& operator=(const OrderedObject& other) {
    if (this != &other) {
      Container::operator=(other);
      reindex();
    }
    return *this;
  }
  OrderedObject& operator=(OrderedObject&& other) noexcept {
    if (this != &other) {
      Container::operator=(std::move(other));
      other.index_.reset();
      reindex();
    }
    return *this;
  }

  template <KeyLike K, class V>
  std::pair<iterator, bool> emplace(K&& key, V&& value) {
    // Found before anything is forwarded, so for an existing key neither `key` nor `value` is
    // moved from, and the stored value stays.
    if (auto it = find(key); it != this->end()) return {it, false};
    makeRoom();
    Container::emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                            std::forward_as_tuple(std::forward<V>(value)));
    added();
    return {std::prev(this->end()), true};
  }

  template <KeyLike K>
  T& operator[](K&& key) {
    // The T{} is made on each call but kept only when the key was missing.
    return emplace(std::forward<K>(key), T{}).first->second;
  }
  template <KeyLike K>
  const T& operator[](K&& key) const {
    return at(key);
  }

  template <KeyLike K>
  T& at(const K& key) {
    auto it = find(key);
    if (it == this->end()) throw std::out_of_range("key not found");
    return it->second;
  }
  template <KeyLike K>
  const T& at(const K& key) const {
    auto it = find(key);
    if (it == this->end()) throw std::out_of_range("key not found");
    return it->second;
  }

  template <KeyLike K>
  size_type count(const K& key) const {
    return find(key) == this->end() ? 0 : 1;
  }

  template <KeyLike K>
  iterator find(const K& key) {
    // A miss gives position size(), which makes this end().
    return this->begin() + static_cast<std::ptrdiff_t>(position(std::string_view(key)));
  }
  template <KeyLike K>
  const_iterator find(const K& key) const {
    return this->begin() + static_cast<std::ptrdiff_t>(position(std::string_view(key)));
  }

  template <KeyLike K>
  size_type erase(const K& key) {
    auto it = find(key);
    if (it == this->end()) return 0;
    erase(it);
    return 1;
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  // Each later member is rebuilt `removed` places further down, as a const key cannot be assigned.
  // Erasing b and c from a, b, c, d, e has removed = 2 and offset = 1: d goes to place 1 and e to
  // place 2, resize(3) destroys the two leftovers, and the result points to d.
  iterator erase(iterator first, iterator last) {
    if (first == last) return first;
    const auto removed = std::distance(first, last);
    const auto offset = std::distance(this->begin(), first);
    // The keys are const: move the later members down in place.
    for (auto it = first; std::next(it, removed) != this->end(); ++it) {
      it->~value_type();
      new (&*it) value_type{std::move(*std::next(it, removed))};
    }
    Container::resize(this->size() - static_cast<size_type>(removed));
    // Positions after the gap have shifted; this also drops the index when 8 members or fewer
    // remain.
    reindex();
    return this->begin() + offset;
  }

  // The key is const within the pair and gets copied; the value is moved.
  std::pair<iterator, bool> insert(value_type&& member) { return emplace(member.first, std::move(member.second)); }
  std::pair<iterator, bool> insert(const value_type& member) {
    if (auto it = find(member.first); it != this->end()) return {it, false};
    makeRoom();
    Container::push_back(member);
    added();
    return {std::prev(this->end()), true};
  }
  template <class It>
  void insert(It first, It last) {
    for (; first != last; ++first) insert(*first);
  }

  void clear() noexcept {
    Container::clear();
    index_.reset();
  }

 private:
  // Names the base's operator[] because the key lookup above hides it.
  const value_type& member(size_type pos) const { return Container::operator[](pos); }

  // Grows the storage by moving the members. The vector's own growth would
  // copy them, keys and whole values with everything under them, since a
  // member with a const key cannot be moved without a possible throw.
  void makeRoom() {
    if (this->size() < this->capacity()) return;
    Container grown(this->get_allocator());
    // From empty the capacity goes 4, 8, 16. Reserving up front keeps the loop below from
    // reallocating.
    grown.reserve(std::max<size_type>(4, this->capacity() * 2));
    // Casting the const away lets the keys move too. The emptied members are not read again: they
    // die with `grown` after the swap.
    for (auto& m : static_cast<Container&>(*this))
      grown.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(const_cast<Key&>(m.first))),
                         std::forward_as_tuple(std::move(m.second)));
    Container::swap(grown);  // positions stay, so the index does too
  }

  // Up to this many members a scan is quicker than hashing.
  static constexpr size_type kScanLimit = 8;

  // Hashes a stored position as the key found there, so a string_view and the position of an equal
  // key land in the same bucket.
  struct Hash {
    using is_transparent = void;
    const OrderedObject* owner;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    size_t operator()(size_type pos) const { return (*this)(std::string_view(owner->member(pos).first)); }
  };
  struct Equal {
    using is_transparent = void;
    const OrderedObject* owner;
    std::string_view keyOf(std::string_view key) const { return key; }
    std::string_view keyOf(size_type pos) const { return owner->member(pos).first; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return keyOf(a) == keyOf(b);
    }
  };
  using Index = std::unordered_set<size_type, Hash, Equal>;

  size_type position(std::string_view key) const {
    if (!index_) {
      for (size_type i = 0; i < this->size(); ++i) {
        if (std::string_view(member(i).first) == key) return i;
      }
      return this->size();
    }
    auto it = index_->find(key);
    return it == index_->end() ? this->size() : *it;
  }

  // To be called right after one member is appended. The ninth member builds the index; from then
  // on only the new last position is added.
  void added() {
    if (index_) {
      index_->insert(this->size() - 1);
    } else if (this->size() > kScanLimit) {
      reindex();
    }
  }

  // Needs the members in their final places, since inserting a position reads its key through the
  // owner.
  void reindex() {
    index_.reset();
    if (this->size() <= kScanLimit) return;
    index_ = std::make_unique<Index>(this->size() * 2, Hash{this}, Equal{this});
    for (size_type i = 0; i < this->size(); ++i) index_->insert(i);
  }

  // Null while there are at most kScanLimit members, which tells position() to scan.
  std::unique_ptr<Index> index_;
};

}  // namespace platform::ordered
