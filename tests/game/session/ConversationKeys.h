// What a conversation shows a player who talks by keys: the selected option, its description in the lower
// panel, every option offered and the text in the box, read from the listening side as the box draws them;
// and whether the page is written out and takes the next press. Shared by the tests that talk to keepers.
#pragma once

#include <string>

#include "NDialogConsumerComponent.h"
#include "NDialogProviderComponent.h"

namespace conversation {

// A text of the dialog whole, inline images and all (they hold zero bytes).
inline std::string Whole(NString const& text) { return text.text != nullptr ? std::string(text.text, static_cast<size_t>(text.length)) : std::string(); }

// The page is written out and the next press is taken.
inline bool Settled(NDialogConsumerComponent const* talk) {
    int const page = NDialogConsumerComponent::CharacterCount(talk->dialogText) - NDialogConsumerComponent::CharacterCount(talk->remainder);
    return talk->IsShown() && talk->revealed >= page && talk->CanAdvance();
}

// The text of the option the selection marker stands at; empty when none is.
inline std::string SelectedOption(NDialogConsumerComponent* talk) {
    NUtilVector<DialogOption> const& options = talk->GetOptions();
    if (talk->selected < 0 || static_cast<uint32_t>(talk->selected) >= options.count) return std::string();
    return Whole(options[static_cast<uint32_t>(talk->selected)].text);
}

// The text the lower panel shows for the selected option: its description, finished as the box does.
inline std::string SelectedDescription(NDialogConsumerComponent* talk) {
    NDialogProviderComponent* const provider = talk->GetProvider();
    NUtilVector<DialogOption> const& options = talk->GetOptions();
    if (provider == nullptr || talk->selected < 0 || static_cast<uint32_t>(talk->selected) >= options.count) return std::string();
    OptionNode const* const node = options[static_cast<uint32_t>(talk->selected)].node;
    if (node == nullptr) return std::string();
    std::string text;
    for (NDefFileNodeIter it(&node->descriptions, NHashedString("OptDesc")); it.IsValid(); it.Next()) {
        NString line = provider->GetNodeText(*it.Get());
        provider->SubstituteText(line);
        text = Whole(line);
    }
    return text;
}

// Every option offered, each on a line, the selected one marked, for the messages of failed checks.
inline std::string Listed(NDialogConsumerComponent* talk) {
    NUtilVector<DialogOption> const& options = talk->GetOptions();
    std::string all;
    for (uint32_t i = 0; i < options.count; ++i) all += (static_cast<int>(i) == talk->selected ? "\n> " : "\n  ") + Whole(options[i].text);
    return all;
}

}  // namespace conversation
