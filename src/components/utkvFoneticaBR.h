#pragma once
// Name forms used to find reference entries that sound like a new name: a Portuguese
// sound code per significant word (ChavesFoneticas) and the plain words in capitals
// without accents (PalavrasNormalizadas), plus their comparison.
//
// Names are Windows-1252 text at the edges; in memory they are QString, and every rule
// below applies to the Windows-1252 meaning of each character. A character that has no
// Windows-1252 form is treated like any other non-letter. One character is one Unicode
// code point (a surrogate pair counts once, as its single-byte substitute would).
#include <QString>
#include <QStringList>

// Longest name the key is built from; longer names are cut first.
inline constexpr int kTamanhoMaximoNome = 300;
// Every key has exactly this many characters, padded with blanks.
inline constexpr int kTamanhoChave = 8;
// Longest plain word.
inline constexpr int kTamanhoMaximoPalavra = 20;

// Letter of the phonetic key: digits, A-Z, a-z and '-' stay; the accented vowels
// (grave, acute, circumflex, tilde, diaeresis) and C cedilla lose their mark; anything
// else becomes a blank; the result is in capitals.
char32_t NormalizaLetra(char32_t c);

// Letter of the plain words: À Á Â Ã, Ç, È É Ê, Ì Í Î, Ò Ó Ô Õ, Ù Ú Ü (and the small
// ones) lose their mark, everything else stays; then Windows-1252 capitals.
char32_t RemoveAcento(char32_t c);

// Sound code of a normalised letter (see the table in the .cpp); the code of H is 'H',
// which is never written into a key. Digits have the codes 'a'..'j' and the hyphen '-',
// which, like H, is not written either.
char CodigoSom(char32_t letra);

// The key of one word's code string: a 4 after every 1, 2, 3, 5 or 8 that is not
// followed by 4, 9, A, C or D; then cut or padded with blanks to exactly 8 characters.
QString PadraoChave(const QString& codigos);

// True when the transformed word is one of the particles and numerals left out of keys.
bool PalavraIgnorada(const QString& palavra);

// Appends to Lista the key of each significant word of Nome, in word order. Nome is
// read up to its first zero character, without the blanks and signs around it, and cut
// to its first 300 characters.
void ChavesFoneticas(const QString& Nome, QStringList& Lista);
QStringList ChavesFoneticas(const QString& Nome);

// Appends to Lista the plain words of Texto (split at blanks, at most 20 characters
// each, control characters at their ends dropped, without accents, in capitals), in order.
void PalavrasNormalizadas(const QString& Texto, QStringList& Lista);
QStringList PalavrasNormalizadas(const QString& Texto);

// True when every entry of Novo occurs (exactly) in Existente; an empty Novo gives true.
bool NomesSemelhantes(const QStringList& Novo, const QStringList& Existente);
