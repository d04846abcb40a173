#pragma once
// The validators of a kept answer as the HTTP grammar has them (RFC 9110): what the cache keeps
// of an answer's ETag and Last-Modified, and sends back as If-None-Match and If-Modified-Since.
// A server's header is outside input: a value of another form is not kept and never sent (Qt
// 6.4's own date parser reads past the end of a date whose comma is its last byte).

#include <QByteArrayView>

namespace quillnest {

// entity-tag = [ "W/" ] DQUOTE *etagc DQUOTE, etagc = %x21 / %x23-7E / obs-text.
bool isEntityTag(QByteArrayView value);

// An HTTP date in one of its three forms, naming a real day and time: IMF-fixdate
// ("Sun, 06 Nov 1994 08:49:37 GMT"), the obsolete RFC 850 form ("Sunday, 06-Nov-94 08:49:37
// GMT") and asctime's ("Sun Nov  6 08:49:37 1994").
bool isHttpDate(QByteArrayView value);

}  // namespace quillnest
