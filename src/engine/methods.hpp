/*
 * Lets code call a component's member functions and start its routines by a text name, with an
 * argument whose type is known only at run time. A builder wraps each member pointer in a
 * type-erased callable and stores it in a table that can point to a base class's table. A look-up
 * returns a pointer to the callable, or null, and the caller then invokes it with the component
 * and the argument. The argument is converted to the parameter's type inside that call, so a
 * mismatch shows up as a false result and the member function does not run.
 */
#pragma once

#include "engine/operation.hpp"

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace eng {

class Component;
class Routine;

// The argument of a message, a delayed call or a button binding: empty, or one value.
using MethodArg = std::any;

// Together with std::equal_to<> in the maps below, is_transparent lets find take a string_view
// directly, without building a std::string for each look-up.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Operations that a component class offers by name: to messages, delayed calls, button bindings
// and routines started by name. One table per class, built once.
class MethodTable {
public:
    // Returns false when the argument does not fit the operation.
    using Fn = std::function<bool(Component&, const MethodArg&)>;
    using RoutineFn = std::function<Routine(Component&)>;

    // The base table is kept by pointer, not copied, so it must outlive this one and stay at the
    // same address.
    explicit MethodTable(const MethodTable* base = nullptr) : base_(base) {}

    const Fn* find(std::string_view name) const;
    const Fn* findHandler(Message message) const;
    const RoutineFn* findRoutine(std::string_view name) const;
    // Adding a name again replaces the earlier entry in this table; an entry of that name in the
    // base is hidden, not changed.
    void add(std::string name, Fn fn) { methods_[std::move(name)] = std::move(fn); }
    void addRoutine(std::string name, RoutineFn fn) { routines_[std::move(name)] = std::move(fn); }
    // Handlers have a map of their own, so a message and an operation may share a name without
    // clashing.
    void addHandler(Message message, Fn fn) { handlers_[std::string(message.name)] = std::move(fn); }

private:
    const MethodTable* base_;
    std::unordered_map<std::string, Fn, StringHash, std::equal_to<>> methods_;
    std::unordered_map<std::string, RoutineFn, StringHash, std::equal_to<>> routines_;
    std::unordered_map<std::string, Fn, StringHash, std::equal_to<>> handlers_;
};

namespace detail {
template <class D>
bool argTo(const MethodArg& arg, D& out) {
    // An empty argument counts as a fit: the operation runs with a value-initialized parameter,
    // such as 0 or an empty string.
    if (!arg.has_value()) {
        out = D{};
        return true;
    }
    // The pointer form of any_cast matches the exact type only and gives null otherwise, without
    // throwing.
    if (const D* v = std::any_cast<D>(&arg)) {
        out = *v;
        return true;
    }
    if constexpr (std::is_same_v<D, std::string>) {
        if (const char* const* s = std::any_cast<const char*>(&arg)) {
            out = *s;
            return true;
        }
    }
    // Numbers convert among themselves as static_cast does: a float 2.7f reaches an int parameter
    // as 2, and an int 2 reaches a bool as true. An enum is not arithmetic, so it must arrive as
    // its own type.
    if constexpr (std::is_arithmetic_v<D>) {
        if (const int* i = std::any_cast<int>(&arg)) {
            out = static_cast<D>(*i);
            return true;
        }
        if (const float* f = std::any_cast<float>(&arg)) {
            out = static_cast<D>(*f);
            return true;
        }
        if (const double* d = std::any_cast<double>(&arg)) {
            out = static_cast<D>(*d);
            return true;
        }
    }
    return false;
}
} // namespace detail

// Builds the table of a class T:
//   static const MethodTable t = Methods<T>(&Base::table()).handle(messages::Death, &T::Death)
//                                    .on("restartbutton", &T::restart).build();
template <class T>
class Methods {
public:
    explicit Methods(const MethodTable* base = nullptr) : table_(base) {}

    Methods& on(std::string name, void (T::*fn)()) {
        // The cast to T is unchecked, so the component passed in must really be a T. An argument
        // sent to an operation that takes none is ignored.
        table_.add(std::move(name), [fn](Component& c, const MethodArg&) {
            (static_cast<T&>(c).*fn)();
            return true;
        });
        return *this;
    }

    template <class A>
    Methods& on(std::string name, void (T::*fn)(A)) {
        using D = std::remove_cvref_t<A>;
        // The value is a local copy of the argument, so a parameter taken by reference is valid
        // only during the call.
        table_.add(std::move(name), [fn](Component& c, const MethodArg& arg) {
            D value{};
            if (!detail::argTo(arg, value)) {
                return false;
            }
            (static_cast<T&>(c).*fn)(value);
            return true;
        });
        return *this;
    }

    Methods& routine(std::string name, Routine (T::*fn)()) {
        table_.addRoutine(std::move(name), [fn](Component& c) { return (static_cast<T&>(c).*fn)(); });
        return *this;
    }

    // The handler of a message (engine/operation.hpp), with no argument or with the message's one.
    Methods& handle(Message message, void (T::*fn)()) {
        table_.addHandler(message, [fn](Component& c, const MethodArg&) {
            (static_cast<T&>(c).*fn)();
            return true;
        });
        return *this;
    }
    template <class A>
    Methods& handle(Message message, void (T::*fn)(A)) {
        using D = std::remove_cvref_t<A>;
        table_.addHandler(message, [fn](Component& c, const MethodArg& arg) {
            D value{};
            if (!detail::argTo(arg, value)) {
                return false;
            }
            (static_cast<T&>(c).*fn)(value);
            return true;
        });
        return *this;
    }

    // An operation or routine declared once as a constant (engine/operation.hpp).
    Methods& on(const DelayedOp<T>& op) { return on(std::string(op.name), op.fn); }
    Methods& routine(const RoutineOp<T>& op) { return routine(std::string(op.name), op.fn); }

    // Moves the table out, so this comes last in the chain and the builder is not used afterwards.
    MethodTable build() { return std::move(table_); }

private:
    MethodTable table_;
};

// Searches from the class's own table towards its bases, so the nearest entry wins and a derived
// class overrides by name.
inline const MethodTable::Fn* MethodTable::find(std::string_view name) const {
    for (const MethodTable* t = this; t; t = t->base_) {
        if (auto it = t->methods_.find(name); it != t->methods_.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

// Only the nearest handler is returned; a base class's handler for the same message does not run
// as well.
inline const MethodTable::Fn* MethodTable::findHandler(Message message) const {
    for (const MethodTable* t = this; t; t = t->base_) {
        if (auto it = t->handlers_.find(message.name); it != t->handlers_.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

inline const MethodTable::RoutineFn* MethodTable::findRoutine(std::string_view name) const {
    for (const MethodTable* t = this; t; t = t->base_) {
        if (auto it = t->routines_.find(name); it != t->routines_.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

} // namespace eng
