-- Delivered enciphered: the script host deciphers it with the crypt settings' key.
return {
    Name = "Kestrune sample game",
    Message = "Hello from the sample game",
}
