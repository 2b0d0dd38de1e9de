// Writes the game's XML data files: an element with named values and child
// elements. A value may be written in attribute form (Name="value") or, as the game
// equally accepts, in child form (<Name _="value" />). Values are written as given;
// they must not contain a double quote.
#pragma once
#include <string>
#include <vector>

class CXmlElement {
 public:
  explicit CXmlElement(std::string name) : m_name(std::move(name)) {}

  // Adds a named value; returns this element for chaining.
  CXmlElement& Set(const std::string& name, const std::string& value);
  CXmlElement& Set(const std::string& name, int value) { return Set(name, std::to_string(value)); }
  // Appends a child element and returns it.
  CXmlElement& Add(const std::string& name);
  CXmlElement& Add(CXmlElement child);

  const std::string& GetName() const { return m_name; }
  // The element as text with CR LF line ends, indented two spaces per level. With
  // childForm the values become child elements.
  std::string Write(bool childForm = false, int indent = 0) const;

 private:
  std::string m_name;
  std::vector<std::pair<std::string, std::string>> m_values;
  std::vector<CXmlElement> m_children;
};

// A conversation file "Dialogs\NPCs\<name>.xml": the root element "Conversations"
// holding the If blocks given (elements named "If").
std::string WriteConversationFile(const std::vector<CXmlElement>& ifBlocks, bool childForm = false);

// Script helpers: an element holding one "Line" value (a Test or an Execute), and an
// If block of Conditions / Actions pairs with an optional Else.
CXmlElement MakeLine(const std::string& tag, const std::string& line);
CXmlElement MakeIf(const std::vector<std::pair<CXmlElement, CXmlElement>>& branches, const CXmlElement* elseBlock);

// Chat files "Dialogs\Language<suffix>\<name>.xml": the root "Dialogs" holding
// "Chat" elements. MakeChat: a chat of that id; MakeSay: one line (empty mood or
// options leave the attribute out); MakeChoices / MakeChoice: the answer list.
std::string WriteChatFile(const std::vector<CXmlElement>& chats);
CXmlElement MakeChat(const std::string& id);
CXmlElement MakeSay(const std::string& actor, const std::string& text, const std::string& mood = "",
                    const std::string& options = "");
CXmlElement MakeChoices(const std::string& actor);
CXmlElement MakeChoice(const std::string& text, const std::string& action = "", bool sound = true);
