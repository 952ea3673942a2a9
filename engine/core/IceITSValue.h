#pragma once

// The contracts through which a script runtime works on native data: value-stack slots, operator and
// native-method functions, field and method entries, and the parser that turns a declared method signature
// into the key the method is found under. Nothing in the engine pushes values or calls these functions; the
// registered operators and bindings implement them for a script runtime to use.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class IceITSTypeInfo;
class IceITSValueStack;
class IceVariant;

/// One value-stack slot.
struct IceITSValue
{
    /// Where the value lives: data itself when index is 0, else element `index` of the array at data.
    void* address() const;

    IceITSTypeInfo* type = nullptr;
    /// Instances the slot owns; handed to the type's destructArray when the slot is released.
    uint32_t count = 0;
    uint32_t index = 0;
    void* data = nullptr;
    /// 0: the slot owns the instances at data. Anything else: the storage belongs to someone else.
    uint8_t borrowed = 0;
};

/// Takes its operands from the top of the stack (the top is the right operand), releases and pops them,
/// writes its result to out (nothing when out is null) and pushes a result slot over out. Operators that
/// change their left operand in place leave that slot as the result instead. Always returns true.
/// Operands are not validated: the stack must hold what the table entry was registered for.
using IceITSOperatorFunc = bool (*)(IceITSValueStack& stack, void* out);

/// A native method: self is the object (ignored by static methods), out the storage of the return value or
/// null (nothing is written then), args the first of the argument slots, which lie consecutively in
/// parameter order. Arguments are read at their slots' value addresses and are not popped.
using IceITSNativeFunc = void (*)(void* self, void* out, IceITSValue* args);

class IceITSValueStack
{
public:
    void push(const IceITSValue& slot);
    /// Destroys the owned instances of the slot in place; the storage itself is not freed.
    static void release(const IceITSValue& slot);
    /// Releases the top slot, then removes it.
    void pop();
    /// Removes the top slot without releasing it; the caller takes over what it owns.
    IceITSValue take();

    /// The slot `depth` below the top (0: the top).
    IceITSValue& top(uint32_t depth = 0);
    uint32_t size() const { return static_cast<uint32_t>(mSlots.size()); }

private:
    std::vector<IceITSValue> mSlots;
};

/// A parsed type reference: the name hash of the type as written and its qualifiers.
struct IceITSTypeRef
{
    /// Parses one reference such as "const IceVar* p" or "sint8& pStr": an optional "const", the type name
    /// (up to a blank, "&" or "*"), then "&" or "*"; whatever follows is ignored. outName gets the type name.
    static IceITSTypeRef parse(std::string_view text, IceVariant& outName);

    uint32_t typeHash = 0;
    uint8_t isConst = 0;
    uint8_t isReference = 0;
    uint8_t isPointer = 0;
};

/// Return type first, then one entry per parameter whose type is registered.
using IceITSSignature = std::vector<IceITSTypeRef>;

struct IceITSField
{
    /// Name hash of the declared type without a leading "const".
    uint32_t typeHash = 0;
    uint32_t count = 0;
    /// Bytes from the start of the instance.
    uint32_t offset = 0;
    uint8_t isConst = 0;
};

struct IceITSMethod
{
    /// Appends the references of the registered parameter types in `params` (a comma-separated list) to
    /// the signature and returns the method key: the name hash of the method name followed, for each such
    /// parameter, by a blank and the registered type name. Parameters of unregistered types leave no trace,
    /// so a method whose parameter types are all unregistered is keyed by its name alone.
    static uint32_t buildKey(IceITSSignature& signature, const char* name, std::string_view params);

    IceITSSignature signature;
    IceITSNativeFunc function = nullptr;
    uint8_t isStatic = 0;
};

/// A value of type V at any address (operands and arguments need not be aligned).
template <class V> V IceITSReadValue(const void* address)
{
    V value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

/// Writes a result unless the caller wants none (out is null).
template <class V> void IceITSWriteValue(void* out, V value)
{
    if (out != nullptr)
    {
        std::memcpy(out, &value, sizeof value);
    }
}

/// Registers a native method from its declared texts: return type, name and parameter list.
void IceITSAddMethod(IceITSTypeInfo& type, const char* returnType, const char* name, const char* params,
                     bool isStatic, IceITSNativeFunc function);

/// Registers a field declared with type text `typeText` (a leading "const" marks it const).
void IceITSAddField(IceITSTypeInfo& type, const char* typeText, const char* name, uint32_t count,
                    uint32_t offset);

/// Conditional selection, registered on every type with key 0: of the two slots above the condition (third
/// from the top, read as one byte), the second from the top when the condition is not 0, else the top. The
/// three slots are removed, the condition and the one not chosen released, and the chosen one is pushed
/// back with its ownership. out is not used.
bool IceITSSelectOperator(IceITSValueStack& stack, void* out);
