#pragma once
// A dynamically typed value: what the runner reads from and writes into fields, and what bound events and
// runner calls pass to operations.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Asset;
struct TypeInfo;

struct Value {
    enum class Kind { None, Bool, Int, Float, String, Vector, Object, Component, Asset, List, Record };
    Kind kind = Kind::None;
    bool b = false;
    int64_t i = 0;
    double f = 0;
    bool single = false; // a 32-bit float: printed in its shortest 32-bit form
    std::string s;
    std::array<double, 4> v{};
    int vn = 0;
    GameObject* object = nullptr;
    Component* component = nullptr;
    std::shared_ptr<Asset> asset;
    std::vector<Value> list;
    void* record = nullptr;
    const TypeInfo* recordType = nullptr;

    static Value none() { return {}; }
    static Value ofBool(bool x) {
        Value r;
        r.kind = Kind::Bool;
        r.b = x;
        return r;
    }
    static Value ofInt(int64_t x) {
        Value r;
        r.kind = Kind::Int;
        r.i = x;
        return r;
    }
    static Value ofFloat(double x) {
        Value r;
        r.kind = Kind::Float;
        r.f = x;
        return r;
    }
    static Value ofString(std::string x) {
        Value r;
        r.kind = Kind::String;
        r.s = std::move(x);
        return r;
    }
    static Value ofVector(std::initializer_list<double> xs) {
        Value r;
        r.kind = Kind::Vector;
        for (double x : xs)
            r.v[r.vn++] = x;
        return r;
    }
    static Value ofObject(GameObject* o) {
        Value r;
        r.kind = Kind::Object;
        r.object = o;
        return r;
    }
    static Value ofComponent(Component* c) {
        Value r;
        r.kind = Kind::Component;
        r.component = c;
        return r;
    }
    static Value ofAsset(std::shared_ptr<Asset> a) {
        Value r;
        r.kind = Kind::Asset;
        r.asset = std::move(a);
        return r;
    }
    static Value ofRecord(void* p, const TypeInfo* t) {
        Value r;
        r.kind = Kind::Record;
        r.record = p;
        r.recordType = t;
        return r;
    }

    bool isNumber() const { return kind == Kind::Int || kind == Kind::Float || kind == Kind::Bool; }
    double asNumber() const {
        return kind == Kind::Int ? double(i) : kind == Kind::Bool ? (b ? 1.0 : 0.0) : f;
    }
    // The text the runner prints and compares: numbers in the platform's default form, vectors as x,y,z.
    std::string toString() const;
};

} // namespace engine
