#pragma once
// The four transfer operations of a class, as one declaration in the class body and one definition in the
// class's .cpp. Each operation runs the class's single template transfer body under one transfer kind; the
// type-tree form wraps the walk in the root field "Base" whose type is the class name.
//
//   class Mesh : public NamedObject
//   {
//       ZORVA_DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43, false)
//       ZORVA_DECLARE_OBJECT_TRANSFERS()
//       template <class TransferFunction> void Transfer(TransferFunction& transfer);
//   };
//   // Mesh.cpp, after including ObjectTransferDefinitions.h:
//   ZORVA_DEFINE_OBJECT_TRANSFERS(Mesh)

#define ZORVA_DECLARE_OBJECT_TRANSFERS()                                                                               \
  public:                                                                                                              \
    void TransferWrite(BinaryWriteTransfer& transfer) override;                                                        \
    void TransferRead(BinaryReadTransfer& transfer) override;                                                          \
    void TransferRemapReferences(PPtrRemapTransfer& transfer) override;                                                \
    void TransferTypeTree(TypeTreeBuilder& transfer) override;
