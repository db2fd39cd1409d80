// The payload, byte for byte. Data only; the build names the file.

    .section .payload, "a"
    .incbin PAYLOAD_FILE
