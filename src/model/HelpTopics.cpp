/*
 * Answers which help topics exist and what their headings are, from two sources: the fixed
 * NEROLT_HELP_TOPICS table, then the message catalogue. A catalogue entry without its own
 * HelpTopic uses its Id as its topic. Both functions search the table first, then the catalogue.
 */
#include "model/HelpTopics.h"

#include "model/MessageCatalogue.h"

namespace {

struct cHelpTopicEntry
{
    QLatin1String Topic;
    const char* Heading;
};

#define NEROLT_HELP_TOPIC_ENTRY(name, heading) {ht##name, heading},
constexpr cHelpTopicEntry TopicTable[] = {NEROLT_HELP_TOPICS(NEROLT_HELP_TOPIC_ENTRY)};
#undef NEROLT_HELP_TOPIC_ENTRY

QString CatalogueTopic(const cCatalogueEntry& entry)
{
    return QString::fromLatin1(entry.HelpTopic ? entry.HelpTopic : entry.Id);
}

} // namespace

QStringList AllHelpTopics()
{
    QStringList topics;
    for (const auto& entry : TopicTable)
        topics << QString(entry.Topic);
    // Catalogue topics come after the table's, and each is added only once.
    for (const auto& entry : MessageCatalogue())
        if (!topics.contains(CatalogueTopic(entry)))
            topics << CatalogueTopic(entry);
    return topics;
}

QString HelpTopicTitle(const QString& topic)
{
    for (const auto& entry : TopicTable)
        if (entry.Topic == topic)
            return QString::fromUtf8(entry.Heading);
    // A catalogue topic's title is the topic text itself.
    for (const auto& entry : MessageCatalogue())
        if (CatalogueTopic(entry) == topic)
            return topic;
    return QString();
}
