// Puts a variable back to the value it had when the guard was made, when the
// guard goes out of scope: also when an exception passes, so that a value
// lent for one call never outlives it.
#pragma once

template <class T>
class Restore {
public:
    explicit Restore(T &variable) : variable(variable), kept(variable) {}
    ~Restore() { variable = kept; }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;

private:
    T &variable;
    T kept;
};
