/*
 * Implements the value stack and the parsing behind method and field registration. A slot owns its
 * instances unless marked borrowed. release destroys them in place without freeing storage, and
 * take hands a slot over untouched. Method keys come from parsing each declared parameter and
 * appending the registered type's name, so parameter types must already be in the registry when a
 * method is added, or they drop out of the key.
 */
#include "engine/core/IceITSValue.h"

#include "engine/core/IceITSTypeInfo.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"

#include <cassert>
#include <string>

namespace
{
bool isBlank(char c)
{
    // Only space and tab count as blanks; any other character, newlines included, belongs to the
    // name.
    return c == ' ' || c == '\t';
}

std::string_view skipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
    {
        ++i;
    }
    return text.substr(i);
}

// The type name at the start of text: up to the end, a blank, "&" or "*".
std::string_view readName(std::string_view text)
{
    std::size_t i = 0;
    // buildKey splits on commas first, so a comma never reaches here. "IceVar* p" yields "IceVar".
    while (i < text.size() && !isBlank(text[i]) && text[i] != '&' && text[i] != '*')
    {
        ++i;
    }
    return text.substr(0, i);
}

constexpr std::string_view kConst = "const";
} // namespace

void* IceITSValue::address() const
{
    // Index 0 returns data without reading type, so only index 0 works on a slot with no type.
    if (index == 0)
    {
        return data;
    }
    // The stride is getSize, not the aligned size: element 2 of a 12-byte IceStruct array is at
    // data + 24.
    return static_cast<char*>(data) + static_cast<std::size_t>(index) * type->getSize();
}

void IceITSValueStack::push(const IceITSValue& slot)
{
    mSlots.push_back(slot);
}

void IceITSValueStack::release(const IceITSValue& slot)
{
    // Borrowed or empty slots are left alone; count says how many elements from data are
    // destroyed.
    if (slot.borrowed == 0 && slot.data != nullptr)
    {
        slot.type->destructArray(slot.data, slot.count);
    }
}

void IceITSValueStack::pop()
{
    assert(!mSlots.empty());
    if (mSlots.empty())
    {
        return;
    }
    // Release must come before pop_back because it reads the slot.
    release(mSlots.back());
    mSlots.pop_back();
}

IceITSValue IceITSValueStack::take()
{
    assert(!mSlots.empty());
    if (mSlots.empty())
    {
        return {};
    }
    const IceITSValue slot = mSlots.back();
    mSlots.pop_back();
    return slot;
}

IceITSValue& IceITSValueStack::top(uint32_t depth)
{
    assert(depth < mSlots.size());
    // With 3 slots, depth 2 is mSlots[0], the bottom.
    return mSlots[mSlots.size() - 1 - depth];
}

IceITSTypeRef IceITSTypeRef::parse(std::string_view text, IceVariant& outName)
{
    IceITSTypeRef ref;
    text = skipBlanks(text);
    std::string_view name = readName(text);
    text.remove_prefix(name.size());
    // A leading "const" is consumed and the next word becomes the name: "const IceVar* p" yields
    // "IceVar" with isConst set.
    if (name == kConst)
    {
        ref.isConst = 1;
        text = skipBlanks(text);
        name = readName(text);
        text.remove_prefix(name.size());
    }
    ref.typeHash = IceNameHash(name);
    text = skipBlanks(text);
    // Only the first character after the name and its blanks decides the qualifier, so "IceVar *p"
    // is a pointer.
    if (!text.empty())
    {
        ref.isReference = text.front() == '&' ? 1 : 0;
        ref.isPointer = text.front() == '*' ? 1 : 0;
    }
    outName.setText(std::string(name).c_str());
    return ref;
}

uint32_t IceITSMethod::buildKey(IceITSSignature& signature, const char* name, std::string_view params)
{
    IceVariant key(name);
    IceVariant typeName;
    while (!params.empty())
    {
        params = skipBlanks(params);
        const std::size_t comma = params.find(',');
        const std::string_view param = params.substr(0, comma);
        // The last parameter has no comma, so params becomes empty and the loop ends; an empty
        // list adds nothing.
        params = comma == std::string_view::npos ? std::string_view() : params.substr(comma + 1);

        const IceITSTypeRef ref = IceITSTypeRef::parse(param, typeName);
        const IceITSTypeInfo* type = IceITSTypeRegistry::find(typeName.nameHash());
        if (type != nullptr)
        {
            key.appendChar(' ');
            key.appendText(type->getNameText());
            signature.push_back(ref);
        }
    }
    // For name "set" and params "IceVar* a, Foo b" with only IceVar registered, the key is the
    // hash of "set IceVar".
    return key.nameHash();
}

void IceITSAddMethod(IceITSTypeInfo& type, const char* returnType, const char* name, const char* params,
                     bool isStatic, IceITSNativeFunc function)
{
    IceITSSignature signature;
    IceVariant returnName;
    // The return type always takes the first signature entry, registered or not, and its name is
    // never looked up.
    signature.push_back(IceITSTypeRef::parse(returnType, returnName));
    const uint32_t key = IceITSMethod::buildKey(signature, name, params);
    type.addMethod(key, signature, isStatic, function);
}

void IceITSAddField(IceITSTypeInfo& type, const char* typeText, const char* name, uint32_t count,
                    uint32_t offset)
{
    std::string_view text(typeText);
    // The prefix is stripped before hashing, so "const ITSSInt32" and "ITSSInt32" give the same
    // typeHash.
    const bool isConst = text.starts_with(kConst);
    if (isConst)
    {
        text = skipBlanks(text.substr(kConst.size()));
    }
    type.addField(IceNameHash(name), IceNameHash(text), count, offset, isConst);
}

bool IceITSSelectOperator(IceITSValueStack& stack, void* /*out*/)
{
    // The condition is read before any slot moves, while it is still third from the top.
    const bool pickLeft = *static_cast<const uint8_t*>(stack.top(2).address()) != 0;
    // Top first: the right operand, then the left one; only the one not chosen is released.
    const IceITSValue right = stack.take();
    const IceITSValue left = stack.take();
    IceITSValueStack::release(pickLeft ? right : left);
    // This pop releases the condition slot before the chosen operand is pushed back.
    stack.pop();
    stack.push(pickLeft ? left : right);
    return true;
}
