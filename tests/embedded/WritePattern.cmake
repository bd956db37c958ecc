# Writes SIZE bytes of a repeating 16-character pattern to OUTPUT: a resource
# made at build time, as the model-data generators make theirs.
string(REPEAT "0123456789abcdef" 1024 text)
string(SUBSTRING "${text}" 0 ${SIZE} text)
file(WRITE "${OUTPUT}" "${text}")
