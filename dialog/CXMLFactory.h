// The XML factories: one factory object per product type turns an XML element of a
// script into an object, found by the element's tag. There are three registries:
// statements, dialog-menu items and inventory items. They are filled once, in a
// fixed order, by RegisterXMLFactories; nothing is added or removed afterwards.
// Main thread only.
#pragma once
#include <string>
#include <type_traits>
#include <vector>

class CXMLTag;
class CStatetment;
class CMenuItemBlock;
class CInventoryItem;

template <class TProduct>
class CObjFromXMLFactory {
 public:
  struct SEntry {
    CObjFromXMLFactory* factory;
    std::string tag;
  };
  using Registry = std::vector<SEntry>;

  // Registers the factory under `tag` in its product type's registry.
  explicit CObjFromXMLFactory(const char* tag) : m_tag(tag) { GetRegistry().push_back({this, m_tag}); }
  virtual ~CObjFromXMLFactory() = default;
  CObjFromXMLFactory(const CObjFromXMLFactory&) = delete;
  CObjFromXMLFactory& operator=(const CObjFromXMLFactory&) = delete;

  // A new product (owned by the caller) or null.
  virtual TProduct* Create(const CXMLTag* element) = 0;
  const char* GetTag() const { return m_tag.c_str(); }

  // The registry of this product type, created on first use.
  static Registry& GetRegistry() {
    static Registry* registry = [] {
      auto* r = new Registry;
      r->reserve(40);
      return r;
    }();
    return *registry;
  }

 private:
  std::string m_tag;
};

using CStatetmentFactory = CObjFromXMLFactory<CStatetment>;
using CMenuItemBlockFactory = CObjFromXMLFactory<CMenuItemBlock>;
using CInventoryItemFactory = CObjFromXMLFactory<CInventoryItem>;

// A factory making `TMade` (a `TProduct`) with its constructor from the element, or
// with its default constructor when it reads nothing from it.
template <class TProduct, class TMade>
class CXMLFactoryOf : public CObjFromXMLFactory<TProduct> {
 public:
  explicit CXMLFactoryOf(const char* tag) : CObjFromXMLFactory<TProduct>(tag) {}
  TProduct* Create(const CXMLTag* element) override {
    if constexpr (std::is_constructible_v<TMade, const CXMLTag*>)
      return new TMade(element);
    else
      return new TMade();
  }
};

// Constructs every factory of the game in the order of the tag table, once; later
// calls do nothing. The registry lookups below call it themselves.
void RegisterXMLFactories();

CStatetmentFactory::Registry& GetStatetmentFactoryRegistry();
CMenuItemBlockFactory::Registry& GetMenuItemFactoryRegistry();
CInventoryItemFactory::Registry& GetInventoryItemFactoryRegistry();

// Index of the first entry whose tag equals `tag` in any letter case, or -1.
int FindStatetmentFactoryIndex(const char* tag);
int FindMenuItemFactoryIndex(const char* tag);
int FindInventoryItemFactoryIndex(const char* tag);

// The statement the registered factory makes from the element, or null when no
// factory has the element's tag or it makes nothing.
CStatetment* CreateStatetmentFromXML(const CXMLTag* element);
