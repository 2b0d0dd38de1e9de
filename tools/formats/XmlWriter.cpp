// The XML element writer and the conversation-file writer.
#include "tools/formats/XmlWriter.h"

// Keeps an element as a name, ordered values and owned children, and renders it recursively. Set
// returns the element itself, while Add returns the stored child, so calls chained after Add go to
// the child. The file writers copy finished blocks under a root and write that, and the Make
// helpers build such blocks.
CXmlElement& CXmlElement::Set(const std::string& name, const std::string& value) {
  m_values.emplace_back(name, value);
  return *this;
}

CXmlElement& CXmlElement::Add(const std::string& name) { return Add(CXmlElement(name)); }

// The returned reference lasts only until the next Add on this same element, which may reallocate
// m_children.
CXmlElement& CXmlElement::Add(CXmlElement child) {
  m_children.push_back(std::move(child));
  return m_children.back();
}

std::string CXmlElement::Write(bool childForm, int indent) const {
  const std::string pad(static_cast<size_t>(indent) * 2, ' ');
  std::string text = pad + "<" + m_name;
  // Holds what goes between the tags. Child-form values land here ahead of the real children,
  // while attributes go straight into the opening tag.
  std::string inner;
  for (const auto& [name, value] : m_values) {
    if (childForm)
      inner += pad + "  <" + name + " _=\"" + value + "\" />\r\n";
    else
      text += " " + name + "=\"" + value + "\"";
  }
  for (const CXmlElement& child : m_children)
    inner += child.Write(childForm, indent + 1);
  // With nothing nested the tag closes itself; in child form a single value is enough to need a
  // closing tag.
  if (inner.empty())
    return text + " />\r\n";
  return text + ">\r\n" + inner + pad + "</" + m_name + ">\r\n";
}

std::string WriteConversationFile(const std::vector<CXmlElement>& ifBlocks, bool childForm) {
  CXmlElement root("Conversations");
  for (const CXmlElement& block : ifBlocks)
    root.Add(block);
  return root.Write(childForm);
}

CXmlElement MakeLine(const std::string& tag, const std::string& line) {
  CXmlElement element(tag);
  element.Set("Line", line);
  return element;
}

// Conditions and actions become alternating siblings, so two branches give four children and their
// pairing rests on order alone. The else block is copied in last, and null leaves it out.
CXmlElement MakeIf(const std::vector<std::pair<CXmlElement, CXmlElement>>& branches, const CXmlElement* elseBlock) {
  CXmlElement block("If");
  for (const auto& [conditions, actions] : branches) {
    block.Add(conditions);
    block.Add(actions);
  }
  if (elseBlock)
    block.Add(*elseBlock);
  return block;
}

std::string WriteChatFile(const std::vector<CXmlElement>& chats) {
  CXmlElement root("Dialogs");
  for (const CXmlElement& chat : chats)
    root.Add(chat);
  return root.Write();
}

CXmlElement MakeChat(const std::string& id) {
  CXmlElement chat("Chat");
  if (!id.empty())
    chat.Set("Dialog", id);
  return chat;
}

CXmlElement MakeSay(const std::string& actor, const std::string& text, const std::string& mood,
                    const std::string& options) {
  CXmlElement say("Say");
  say.Set("Actor", actor);
  say.Set("Text", text);
  if (!mood.empty())
    say.Set("Mood", mood);
  if (!options.empty())
    say.Set("Options", options);
  return say;
}

CXmlElement MakeChoices(const std::string& actor) {
  CXmlElement choices("ShowChoices");
  if (!actor.empty())
    choices.Set("Actor", actor);
  return choices;
}

CXmlElement MakeChoice(const std::string& text, const std::string& action, bool sound) {
  CXmlElement choice("Choice");
  choice.Set("Text", text);
  if (!action.empty())
    choice.Set("Action", action);
  // Sound is written only when switched off; true leaves the attribute out.
  if (!sound)
    choice.Set("Sound", "false");
  return choice;
}
