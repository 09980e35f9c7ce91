#pragma once
// Connection texts and statements reach messages only through redactSecrets:
// whatever a user typed (a well-formed or mistyped URI, a key=value
// connection string, a parameter list line, a SET ROLE statement) keeps its
// shape but loses the secret.
#include <QString>
#include <string>

namespace tavro::db {

// Replaces by "***":
//  - the password of any user info in a URI-like word, "scheme://user:PW@host",
//    "scheme:/user:PW@host", "user:PW@host", up to the word's last '@' (so a
//    password holding '/', ':' or '@' is taken whole);
//  - the value of every password=VALUE pair (any case, quoted or not, with
//    "password" also as PASSWORD= lines and ?password= query items);
//  - the word after IDENTIFIED BY.
QString redactSecrets(const QString& text);
// The same, and also every password the connection text holds, with the pieces
// of it a parser may have quoted after splitting it at '/', '@' or ':': for
// messages about that connection.
QString redactSecrets(const QString& text, const QString& connectionText);
std::string redactSecrets(const std::string& text);
// The connection text with its passwords left out altogether (user info
// "user:PW@" becomes "user@", password=VALUE pairs go): for a name that is
// shown or stored but never used to connect.
QString withoutSecrets(const QString& connectionText);

}  // namespace tavro::db
