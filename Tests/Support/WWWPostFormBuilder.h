#pragma once
// Filling a ZorvaEngine.WWWPostForm in a test, as the script code that owns a form fills its lists.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/WWWPostForm.h"
#include "Runtime/ScriptInterface/WWWUrlCodec.h"

#include <string>

namespace wwwformtest
{
inline scripthost::ManagedList* NewList()
{
    return static_cast<scripthost::ManagedList*>(
        scripthost::Heap::NewObject(&scripthost::ClassOf<scripthost::ManagedList>()));
}

// Appends an entry to the list (its item array grows by one).
inline void Append(scripthost::ManagedList* list, const scripthost::HostClass* elementClass,
                   scripthost::ManagedObject* entry)
{
    scripthost::ManagedArray* items = scripthost::NewArray(elementClass, list->_size + 1);
    for (int32_t i = 0; i < list->_size; ++i)
        items->At<scripthost::ManagedObject*>(i) = list->_items->At<scripthost::ManagedObject*>(i);
    items->At<scripthost::ManagedObject*>(list->_size) = entry;
    list->_items = items;
    ++list->_size;
}

inline ZorvaEngine::WWWPostForm* NewPostForm(const std::string& boundary)
{
    auto* form = static_cast<ZorvaEngine::WWWPostForm*>(
        scripthost::Heap::NewObject(&scripthost::ClassOf<ZorvaEngine::WWWPostForm>()));
    form->formData = NewList();
    form->fieldNames = NewList();
    form->fileNames = NewList();
    form->types = NewList();
    form->boundary = ZorvaEngine::NewByteArrayOf(boundary);
    return form;
}

// A field; with a file name the form contains files. A null type leaves the entry null.
inline void AddField(ZorvaEngine::WWWPostForm* form, const std::string& name, const std::string& bytes,
                     const char* fileName = nullptr, const char* type = nullptr)
{
    const scripthost::HostClass* text = &scripthost::ClassOf<scripthost::ManagedString>();
    Append(form->formData, scripthost::ArrayClassOf(&scripthost::ClassOf<uint8_t>()),
           ZorvaEngine::NewByteArrayOf(bytes));
    Append(form->fieldNames, text, scripthost::NewStringFromUtf8(name));
    Append(form->fileNames, text, fileName != nullptr ? scripthost::NewStringFromUtf8(fileName) : nullptr);
    Append(form->types, text, type != nullptr ? scripthost::NewStringFromUtf8(type) : nullptr);
    if (fileName != nullptr)
        form->containsFiles = true;
}
} // namespace wwwformtest
